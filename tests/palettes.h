// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

// The palettes the windows are read in besides the light default: a dark one as people set up Qt's
// own Fusion style for dark desktops, and the two high-contrast ones of desktop themes, white on
// black and black on white.
namespace Palettes {

// Builds the palette from a default QPalette and sets every role it uses in each colour group, so
// no role keeps a light-theme colour.
inline QPalette darkFusion()
{
    QPalette dark;
    const QColor ground(53, 53, 53);
    const QColor field(42, 42, 42);
    // Active and Inactive get the same colours, so a window looks alike whether or not it has
    // focus; only Disabled differs.
    for (const QPalette::ColorGroup group :
        { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        // A disabled group gets grey text and a dim grey highlight whose text stays grey, instead
        // of white text and a blue highlight.
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? QColor(127, 127, 127) : QColor(Qt::white);
        dark.setColor(group, QPalette::Window, ground);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, field);
        dark.setColor(group, QPalette::AlternateBase, QColor(66, 66, 66));
        dark.setColor(group, QPalette::ToolTipBase, Qt::white);
        dark.setColor(group, QPalette::ToolTipText, QColor(53, 53, 53));
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, ground);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::BrightText, Qt::red);
        dark.setColor(group, QPalette::Link, QColor(42, 130, 218));
        dark.setColor(
            group, QPalette::Highlight, disabled ? QColor(80, 80, 80) : QColor(42, 130, 218));
        dark.setColor(group, QPalette::HighlightedText, disabled ? text : QColor(Qt::black));
        dark.setColor(group, QPalette::PlaceholderText, QColor(127, 127, 127));
        dark.setColor(group, QPalette::Light, QColor(90, 90, 90));
        dark.setColor(group, QPalette::Midlight, QColor(70, 70, 70));
        dark.setColor(group, QPalette::Mid, QColor(45, 45, 45));
        dark.setColor(group, QPalette::Dark, QColor(35, 35, 35));
        dark.setColor(group, QPalette::Shadow, QColor(20, 20, 20));
    }
    return dark;
}

inline QPalette highContrast(bool whiteOnBlack)
{
    const QColor ground = whiteOnBlack ? Qt::black : Qt::white;
    const QColor text = whiteOnBlack ? Qt::white : Qt::black;
    // Qt's nine-brush constructor fills windowText, button, light, dark, mid, text, brightText,
    // base and window in that order, so every line and shade is the text colour and every surface
    // the ground.
    QPalette palette(text, ground, text, text, text, text, text, ground, ground);
    // The constructor takes no button text, tooltip or highlight colours, so they are set here for
    // all groups at once.
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, ground);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, whiteOnBlack ? QColor(Qt::yellow) : QColor(0, 0, 160));
    palette.setColor(QPalette::HighlightedText, whiteOnBlack ? Qt::black : Qt::white);
    return palette;
}

// The application in style and palette while it lives, and as before afterwards.
class AppLook
{
public:
    // Saves the current style's name and the palette before anything changes, which the destructor
    // puts back.
    AppLook(const QString &style, const QPalette &palette)
        : oldStyle(QApplication::style()->name())
        , oldPalette(QApplication::palette())
    {
        // An empty style name changes only the palette and keeps the current style.
        if (!style.isEmpty())
            QApplication::setStyle(QStyleFactory::create(style));
        QApplication::setPalette(palette);
    }
    ~AppLook()
    {
        // Restores the style by creating a fresh one from the saved name, then the saved palette.
        QApplication::setStyle(QStyleFactory::create(oldStyle));
        QApplication::setPalette(oldPalette);
    }
    // Copying is forbidden, so each saved look is restored once, by one destructor.
    AppLook(const AppLook &) = delete;
    AppLook &operator=(const AppLook &) = delete;

private:
    QString oldStyle;
    QPalette oldPalette;
};

} // namespace Palettes
