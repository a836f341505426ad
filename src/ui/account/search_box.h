#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The order search: the search icon, a field with the hint "请输入订单号查询"
// and "搜索". Typing only keeps the text; "搜索" asks for the search.
class SearchBox : public QWidget {
    Q_OBJECT
public:
    explicit SearchBox(QWidget* parent);

    QLineEdit* field() const { return m_field; }
    QPushButton* searchButton() const { return m_search; }
    void clear();

Q_SIGNALS:
    void textTyped(const QString& text);
    void searchClicked();

private:
    void applyTheme();

    QWidget* m_frame = nullptr;
    QLabel* m_icon = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_search = nullptr;
};
