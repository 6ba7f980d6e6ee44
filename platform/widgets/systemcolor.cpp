#include "platform/widgets/systemcolor.h"

#include <QGuiApplication>
#include <QPalette>
#include <iterator>

namespace bralvo::platform {

namespace {

struct Role {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// By index: scroll bar, background, active caption, inactive caption,
// menu, window, window frame, menu text, window text, caption text,
// active border, inactive border, application work space, highlight,
// highlight text, button face, button shadow, grey text, button text,
// inactive caption text, button highlight, 3D dark shadow, 3D light,
// info text, info background, (unused), hot light, the two gradient
// captions, menu highlight, menu bar.
constexpr QPalette::ColorGroup A = QPalette::Active;
constexpr Role kRoles[] = {
    {A, QPalette::Button},          {A, QPalette::Dark},           {A, QPalette::Highlight},
    {QPalette::Inactive, QPalette::Mid}, {A, QPalette::Window},    {A, QPalette::Base},
    {A, QPalette::Shadow},          {A, QPalette::WindowText},     {A, QPalette::Text},
    {A, QPalette::HighlightedText}, {A, QPalette::Window},         {QPalette::Inactive, QPalette::Window},
    {A, QPalette::Mid},             {A, QPalette::Highlight},      {A, QPalette::HighlightedText},
    {A, QPalette::Button},          {A, QPalette::Dark},           {QPalette::Disabled, QPalette::Text},
    {A, QPalette::ButtonText},      {QPalette::Disabled, QPalette::WindowText}, {A, QPalette::Light},
    {A, QPalette::Shadow},          {A, QPalette::Midlight},       {A, QPalette::ToolTipText},
    {A, QPalette::ToolTipBase},     {A, QPalette::Button},         {A, QPalette::Link},
    {A, QPalette::Highlight},       {QPalette::Inactive, QPalette::Mid}, {A, QPalette::Highlight},
    {A, QPalette::Window}};

} // namespace

QColor systemColor(int index)
{
    const QPalette palette = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                 ? QGuiApplication::palette()
                                 : QPalette(Qt::lightGray);
    if (index < 0 || index >= int(std::size(kRoles)))
        return palette.color(QPalette::Active, QPalette::Button);
    return palette.color(kRoles[index].group, kRoles[index].role);
}

} // namespace bralvo::platform
