#pragma once

#include <QJsonArray>
#include <QList>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// The invite records' list, 420 x 385 on a light grey ground: the header
// row with the three column titles, then one white 400 x 40 row per record,
// or "暂无数据". White and grey in both skins, as the panel is.
class InviteRecordList : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize listSize{420, 385};
    static constexpr QSize rowSize{400, 40};

    explicit InviteRecordList(QWidget* parent);

    void showRecords(const QJsonArray& records);
    int rowCount() const { return m_rows.size(); }
    QWidget* row(int index) const { return m_rows.value(index); }
    QLabel* emptyLabel() const { return m_empty; }

private:
    QWidget* buildRow(QWidget* parent, const QStringList& cells, bool header);

    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QLabel* m_empty = nullptr;
    QList<QWidget*> m_rows;
};
