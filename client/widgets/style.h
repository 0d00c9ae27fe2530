#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The program's colours and fonts, in one place: a window names what a
// colour is for, never its numbers.
namespace style {

// text and lines
inline const QColor kText{0x20, 0x20, 0x20};
inline const QColor kTextStrong{0x10, 0x10, 0x10};
inline const QColor kWarningText{Qt::red};     // the account warning, pipeline counters
inline const QColor kBrandRed{226, 10, 23};   // the sign-in captions, the logo
inline const QColor kDarkSlate{0x2B, 0x3A, 0x4A}; // the sign-in's contact line, the magnifier
inline const QColor kLegendText{43, 76, 88};
// a quick order line: found, waiting for a choice, not found or refused
inline const QColor kFoundText{0x1E, 0x7E, 0x2E};
inline const QColor kChoiceText{0xB8, 0x5C, 0x00};
inline const QColor kMissingText{0xC0, 0x10, 0x10};
inline const QColor kPendingText{0x70, 0x70, 0x70};

// the grids
inline const QColor kGridHeaderNavy{10, 31, 78};   // the stock list's header
inline const QColor kGridHeaderSlate{0x3D, 0x41, 0x4A}; // the stock movements' header
inline const QColor kGridEvenRow{0xEF, 0xEF, 0xEF};
inline const QColor kGridSelection{0xD2, 0xF0, 0xF9};
inline const QColor kRowIndicator{0x42, 0x42, 0x42};
inline const QColor kRowIndicatorCurrent{0xF0, 0xF0, 0xF0};
inline const QColor kGroupRow{0xE2, 0xE7, 0xEE};
inline const QColor kGroupRowLine{0xB8, 0xC0, 0xCC};
inline const QColor kGroupFooter{0xF3, 0xF0, 0xDA};
inline const QColor kGroupFooterLine{0xC8, 0xC4, 0xA8};
inline const QColor kGroupBox{0xD8, 0xDC, 0xE2};
inline const QColor kFooter{0xEC, 0xEC, 0xEC};
inline const QColor kFooterLine{0xC0, 0xC0, 0xC0};
inline const QColor kFooterCellLine{0xB0, 0xB0, 0xB0};
inline const QColor kArrow{0x30, 0x30, 0x30};
inline const QColor kFilterButtonLine{0x80, 0x80, 0x80};
inline const QColor kFilterButton{0xF4, 0xF4, 0xF4};
inline const QColor kFilterButtonActive{0xFF, 0xC8, 0x00};

// input boxes
inline const QColor kNoteBackground{246, 249, 251};

// the drawn pictures (status marks, camera, magnifier, logo)
namespace picture {
inline const QColor kStatusGreen{0x2E, 0xB8, 0x3C};
inline const QColor kStatusBlue{0x2A, 0x6C, 0xD8};
inline const QColor kStatusOrange{0xF2, 0x8C, 0x1C};
inline const QColor kStatusRed{0xD8, 0x22, 0x22};
inline const QColor kOutline{0x30, 0x30, 0x30};
inline const QColor kBlue{0x1F, 0x5F, 0xA8};
inline const QColor kRed{0xE8, 0x3A, 0x2A};
inline const QColor kDark{0x20, 0x20, 0x20};
inline const QColor kBrownLine{0x6B, 0x4A, 0x2B};
inline const QColor kBrown{0xC8, 0x95, 0x5C};
inline const QColor kGrey{0x90, 0x90, 0x90};
inline const QColor kGreyLine{0x50, 0x50, 0x50};
inline const QColor kLightGrey{0xC8, 0xC8, 0xC8};
inline const QColor kGreen{0x1E, 0x9E, 0x2E};
inline const QColor kLightGreen{0xA8, 0xE0, 0xA8};
inline const QColor kCameraBody{0x50, 0x58, 0x60};
inline const QColor kCameraLens{0x9C, 0xC8, 0xF0};
inline const QColor kGlass{0xDD, 0xEE, 0xFF};
} // namespace picture

// "color: …;" for a style sheet
inline QString textColour(const QColor &c)
{
    return QStringLiteral("color: %1;").arg(c.name());
}

// the faces the windows are drawn in
inline QFont font(const QString &family, int pixelSize, bool bold = false)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}
inline QFont tahoma(int pixelSize, bool bold = false)
{
    return font(QStringLiteral("Tahoma"), pixelSize, bold);
}
inline QFont arial(int pixelSize, bool bold = false)
{
    return font(QStringLiteral("Arial"), pixelSize, bold);
}
inline QFont courier(int pixelSize, bool bold = false)
{
    return font(QStringLiteral("Courier New"), pixelSize, bold);
}

} // namespace style
