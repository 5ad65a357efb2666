#include "support/OfficeReadBack.h"

#include "platform/office/UnoHandles.h"
#include "platform/office/UnoRuntime.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

namespace quorvane::test {

using css::uno::Reference;
using css::uno::UNO_QUERY;

QList<int> pageBreakParagraphs(UnoWriterApplication& writer)
{
    const Reference<css::text::XText> text = UnoHandles::activeText(writer);
    return uno::guarded([&] {
        QList<int> result;
        int index = 0;
        forEachParagraph(text, [&](const Reference<css::beans::XPropertySet>& paragraph, const QString&) {
            css::style::BreakType breakType = css::style::BreakType_NONE;
            paragraph->getPropertyValue("BreakType") >>= breakType;
            if (breakType == css::style::BreakType_PAGE_BEFORE)
                result.append(index);
            ++index;
        });
        return result;
    });
}

QStringList paragraphStyles(UnoWriterApplication& writer)
{
    const Reference<css::text::XText> text = UnoHandles::activeText(writer);
    return uno::guarded([&] {
        QStringList result;
        forEachParagraph(text, [&](const Reference<css::beans::XPropertySet>& paragraph, const QString&) {
            rtl::OUString style;
            paragraph->getPropertyValue("ParaStyleName") >>= style;
            result.append(uno::toQString(style));
        });
        return result;
    });
}

QList<QStringList> shownDocumentsParagraphs(UnoWriterApplication& writer)
{
    const Reference<css::frame::XDesktop2> desktop = UnoHandles::desktop(writer);
    return uno::guarded([&] {
        QList<QStringList> result;
        const Reference<css::container::XEnumeration> components =
            desktop->getComponents()->createEnumeration();
        while (components->hasMoreElements()) {
            const Reference<css::text::XTextDocument> document(components->nextElement(), UNO_QUERY);
            if (!document.is())
                continue;
            QStringList paragraphs;
            forEachParagraph(document->getText(),
                             [&](const auto&, QString text) { paragraphs.append(std::move(text)); });
            result.append(paragraphs);
        }
        return result;
    });
}

bool documentIsOpen(UnoWriterApplication& writer)
{
    const Reference<css::frame::XModel> model = UnoHandles::lastModel(writer);
    if (!model.is())
        return false;
    try {
        model->getURL();
        return true;
    } catch (const css::lang::DisposedException&) {
        return false;
    } catch (const css::uno::Exception&) {
        throw uno::failureFromCaughtException();
    }
}

} // namespace quorvane::test
