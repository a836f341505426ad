#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

// One picture quality the user may choose: the label shown and the bit-rate
// entry ("4500000-2") handed to the streaming client.
struct QualityOption {
    QString name;
    QString value;
    bool operator==(const QualityOption&) const = default;
};

// The picture-quality choices of the configuration's `bit_rate` list.
class QualityOptions {
public:
    explicit QualityOptions(const QJsonArray& bitRate = QJsonArray());

    const QList<QualityOption>& options() const { return m_options; }
    // The second entry's value: the choice while none is stored ("" without one).
    QString defaultValue() const;
    // The stored choice, else the default.
    QString selected(const QString& stored) const;

    // A configuration value as a label: text as it is, a number in its
    // shortest form, anything else as its JSON text.
    static QString textOf(const QJsonValue& value);

private:
    QList<QualityOption> m_options;
};
