#pragma once

#include "core/flow/region_zones.h"

#include <QWidget>

class QButtonGroup;
class QPushButton;

// The carrier tabs "电信区", "移动区", "联通区": each shown only when its
// carrier has zone records, the selected one bold and highlighted.
class CarrierTabs : public QWidget {
    Q_OBJECT
public:
    explicit CarrierTabs(QWidget* parent);

    void refresh(const RegionRules::ZoneLists& lists, const QString& selected);
    void applyTheme();

Q_SIGNALS:
    void carrierChosen(const QString& op);

private:
    QButtonGroup* m_group = nullptr;
    QList<QPushButton*> m_tabs;
};
