#pragma once

#include "core/settings/quality_options.h"
#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QList>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class SkinPreview;

// The block "常用设置 " of the settings page: the default picture quality
// (the configuration's bit_rate entries as radio buttons) and the client
// skin (two previews). A choice takes effect at once through the shared
// state and is stored for the next start; nothing is stored before the user
// chooses.
class BasisSet : public QWidget {
    Q_OBJECT
public:
    // Reads the options from the client configuration.
    explicit BasisSet(QWidget* parent);
    // With the options given (gallery and tests): no loading.
    BasisSet(QWidget* parent, const QJsonArray& bitRate);

    // The radio buttons' handler: the shared state's bit rate, stored as `qualitys`.
    void setQuality(const QString& value);
    // The previews' handler: the shared state's skin, stored as `themeMode`.
    void setThemeMode(const QString& mode);

    const QString& quality() const { return m_quality; }
    const QString& themeMode() const { return m_themeMode; }
    const QualityOptions& options() const { return m_options; }
    QList<QRadioButton*> radios() const { return m_radios; }
    SkinPreview* lightPreview() const { return m_light; }
    SkinPreview* darkPreview() const { return m_dark; }

private:
    void build();
    QWidget* skinRow();
    QCoro::Task<void> getThemeModeAndQuality(TaskLife life);
    // Takes the options and the stored choices.
    void useOptions(const QJsonArray& bitRate);
    void rebuildRadios();
    void refreshRadios();
    void refreshPreviews();
    void applyTheme();

    QualityOptions m_options;
    QString m_quality;
    QString m_themeMode;
    QLabel* m_heading = nullptr;
    QLabel* m_qualityLabel = nullptr;
    QLabel* m_skinLabel = nullptr;
    QHBoxLayout* m_radioRow = nullptr;
    QButtonGroup* m_radioGroup = nullptr;
    QList<QRadioButton*> m_radios;
    SkinPreview* m_light = nullptr;
    SkinPreview* m_dark = nullptr;
};
