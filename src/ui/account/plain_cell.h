#pragma once

#include "ui/widgets/elided_label.h"

// A table cell's text in 12-pixel type on one line, cut with an ellipsis; a
// text of 7 or more characters carries the whole of it as a tool tip, cut or
// not (an order number always does).
class PlainCell : public ElidedLabel {
    Q_OBJECT
public:
    enum class ToolTip { fromSevenCharacters, always };

    PlainCell(QWidget* parent, const QString& text, ToolTip rule = ToolTip::fromSevenCharacters);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyToolTipRule();

    ToolTip m_rule;
};
