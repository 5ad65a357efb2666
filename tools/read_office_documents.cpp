// Reads every text document open in a running office, through a pipe the office accepts on, and
// prints their texts as a JSON array of strings (the office's own paragraph joining). Leaves the
// office as it found it. Exit status 0, or 3 when the office cannot be reached or read.
//   read_office_documents PIPE_NAME [TIMEOUT_SECONDS]
#include "platform/Failure.h"
#include "platform/office/UnoConnection.h"
#include "platform/office/UnoRuntime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <cstdio>

using namespace quorvane;
using css::uno::Reference;
using css::uno::UNO_QUERY;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PIPE_NAME [TIMEOUT_SECONDS]\n", argv[0]);
        return 2;
    }
    const QString pipe = QString::fromLocal8Bit(argv[1]);
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    try {
        std::unique_ptr<UnoConnection> connection = UnoConnection::connect(
            pipe, std::chrono::steady_clock::now() + std::chrono::seconds(seconds), [] { return true; });
        QJsonArray texts;
        uno::guarded([&] {
            Reference<css::frame::XDesktop2> desktop = css::frame::Desktop::create(connection->context());
            Reference<css::container::XEnumeration> components =
                desktop->getComponents()->createEnumeration();
            while (components->hasMoreElements()) {
                Reference<css::text::XTextDocument> document(components->nextElement(), UNO_QUERY);
                if (document.is())
                    texts.append(uno::toQString(document->getText()->getString()));
            }
        });
        connection->close(std::chrono::seconds(10));
        std::fputs(QJsonDocument(texts).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputc('\n', stdout);
        return 0;
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 3;
    }
}
