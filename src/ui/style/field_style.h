#pragma once

#include "core/theme/theme.h"

#include <QColor>
#include <QString>

// Style sheets of entry fields, choices and scrolling areas.
namespace Style {

// A line edit's fill, frame and lettering (14 px), its text kept `padding`
// off the sides.
struct LineEditLook {
    QColor background;
    ThemeBorderValue border;
    QColor text;
    int radius = 0;
    int padding = 0;
};
QString lineEdit(const LineEditLook& look);

// A frame that looks like an input box (Style::inputBox) around fields of its
// own; only the frame named `objectName` takes it, not its children.
QString inputFrame(const QString& objectName, const ThemeColor& background, const ThemeBorderValue& border,
                   const ThemeColor& text);

// A radio button (14 px lettering): an empty ring, and a ring in `accent`
// around a white dot when checked.
QString radioButton(const QColor& text, const QColor& ring, const QColor& accent);

// Tabs of one row on a strip named `objectName`: the checked one is bold on
// its own fill with an underline in `accent`; focus underlines the title.
struct SegmentColors {
    QColor strip;
    QColor text;
    QColor selectedText;
    QColor selectedFill;
    QColor accent;
};
QString segmentTabs(const QString& objectName, const SegmentColors& colors);

// A scroll area named `areaName` and its content `contentName` on one fill,
// with a thin vertical bar of `barWidth` pixels and no arrows.
struct ScrollLook {
    QString areaName;
    QString contentName;
    QColor background;
    QColor handle;
    int barWidth = 4;
};
QString scrollArea(const ScrollLook& look);
// The same for an area that scrolls sideways: a thin horizontal bar.
QString sideScrollArea(const ScrollLook& look);

} // namespace Style
