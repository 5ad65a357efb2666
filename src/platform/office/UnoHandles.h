#pragma once

// The office objects behind a Writer instance, for code that reads a document over UNO itself
// (the program's own calls go through UnoWriterApplication). Only code that links the UNO runtime
// can include this.

#include "platform/office/UnoWriterApplication.h"

#include <QString>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XText.hpp>
#include <functional>

namespace quorvane {

struct UnoHandles
{
    // The desktop of the office the instance talks to. Throws Failure when its connection is closed.
    static css::uno::Reference<css::frame::XDesktop2> desktop(UnoWriterApplication& writer);
    // The text of the instance's active document. Throws Failure when there is none or it has been
    // closed: the office must not be asked about a closed document's text (some of its text objects
    // crash the whole office then).
    static css::uno::Reference<css::text::XText> activeText(UnoWriterApplication& writer);
    // The model of the document the instance added last, closed or not (the model itself refuses
    // every call once closed); null when none was added. Throws Failure when the connection is closed.
    static css::uno::Reference<css::frame::XModel> lastModel(UnoWriterApplication& writer);
};

// Hands each paragraph of `text` to `visit` in order, with its text (tables, which the program never
// makes, are left out). Throws what the office throws.
void forEachParagraph(const css::uno::Reference<css::text::XText>& text,
                      const std::function<void(const css::uno::Reference<css::beans::XPropertySet>& paragraph,
                                               QString text)>& visit);

} // namespace quorvane
