/*
 * Replaces the colour roles set below, in the Active, Inactive and Disabled groups of the palette
 * passed in, with one fixed light scheme and returns the result. Roles not set here keep the
 * values they came with.
 */
#include "window/DesignedColours.h"

namespace quorvane {

namespace {
const QColor kText(0x00, 0x00, 0x00);
const QColor kDisabledText(0x6d, 0x6d, 0x6d); // 5.1:1 on white
const QColor kWhite(0xff, 0xff, 0xff);
const QColor kButtonFace(0xf0, 0xf0, 0xf0);
} // namespace

QPalette designedPalette(QPalette palette)
{
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Only the Disabled group gets the grey text; the Active and Inactive groups both use
        // black.
        const QColor text = group == QPalette::Disabled ? kDisabledText : kText;
        palette.setColor(group, QPalette::Window, kWhite);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, kWhite);
        palette.setColor(group, QPalette::AlternateBase, kButtonFace);
        palette.setColor(group, QPalette::Text, text);
        // Placeholder text is grey in every group, enabled or not.
        palette.setColor(group, QPalette::PlaceholderText, kDisabledText);
        palette.setColor(group, QPalette::Button, kButtonFace);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, kWhite);
        palette.setColor(group, QPalette::Light, kWhite);
        palette.setColor(group, QPalette::Midlight, QColor(0xe3, 0xe3, 0xe3));
        palette.setColor(group, QPalette::Mid, QColor(0xa0, 0xa0, 0xa0));
        palette.setColor(group, QPalette::Dark, QColor(0xa0, 0xa0, 0xa0));
        palette.setColor(group, QPalette::Shadow, QColor(0x69, 0x69, 0x69));
    }
    return palette;
}

} // namespace quorvane
