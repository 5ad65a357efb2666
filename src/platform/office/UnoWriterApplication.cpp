#include "platform/office/UnoWriterApplication.h"

#include "platform/Failure.h"
#include "platform/NativePath.h"
#include "platform/office/OfficeGroups.h"
#include "platform/office/OfficePipe.h"
#include "platform/office/OfficeProcess.h"
#include "platform/office/TextToUno.h"
#include "platform/office/UnoConnection.h"
#include "platform/office/UnoHandles.h"
#include "platform/office/UnoRuntime.h"

#include <QDir>
#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/frame/XFramesSupplier.hpp>
#include <com/sun/star/frame/XLoadable.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/theMacroExpander.hpp>
#include <sys/wait.h>
#include <vector>

namespace quorvane {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// The bootstrap variable that marks an office as started by this object: an office that took the
// start over never sees it.
constexpr char kOwnerVariable[] = "QuorvaneOfficeOwner";

// How long the office may take to drop a connection the program closed.
constexpr std::chrono::seconds kDropTimeout{10};

// Every pipe the program asks an office to accept on begins with this.
constexpr char kPipePrefix[] = "quorvane_";

QString uniquePipeName()
{
    static std::atomic<unsigned> counter{0};
    return (QLatin1String(kPipePrefix) + QStringLiteral("%1_%2_%3"))
        .arg(::getpid())
        .arg(++counter)
        .arg(QRandomGenerator::system()->generate64(), 16, 16, QChar(u'0'));
}

QStringList profileArguments(const OfficeLaunchSettings& settings)
{
    if (settings.profileFolder.isEmpty())
        return {};
    const QString url =
        QUrl::fromLocalFile(QDir(settings.profileFolder).absolutePath()).toString(QUrl::FullyEncoded);
    return {QStringLiteral("-env:UserInstallation=") + url};
}

QString describeWaitStatus(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("signal %1").arg(WTERMSIG(status));
    return QStringLiteral("exit status %1").arg(WEXITSTATUS(status));
}

// The URL the office takes for a local path. A path that is not all UTF-8 goes by its own bytes,
// each percent-encoded.
rtl::OUString fileUrl(const QString& path)
{
    const QString absolute = fs::absolutePath(path);
    const QByteArray native = fs::encodePath(absolute);
    if (native == absolute.toUtf8())
        return uno::toOUString(QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded));
    return uno::toOUString(QString::fromLatin1("file://" + native.toPercentEncoding("/")));
}

// Gives a document model a frame of its own, hidden.
void attachHiddenFrame(const Reference<css::frame::XDesktop2>& desktop,
                       const Reference<css::text::XTextDocument>& model)
{
    const Reference<css::frame::XComponentLoader> loader(desktop, UNO_QUERY_THROW);
    css::beans::PropertyValue arguments[2];
    arguments[0].Name = "Model";
    arguments[0].Value <<= model;
    arguments[1].Name = "Hidden";
    arguments[1].Value <<= true;
    loader->loadComponentFromURL("private:object", "_blank", 0,
                                 Sequence<css::beans::PropertyValue>(arguments, 2));
}

QString logPath(const OfficeLaunchSettings& settings, const QString& name)
{
    QString folder = settings.logFolder.isEmpty() ? QDir::tempPath() : settings.logFolder;
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

} // namespace

struct UnoWriterApplication::Session
{
    struct Document
    {
        Reference<css::text::XTextDocument> model;
        Reference<css::text::XText> text;
        Reference<css::text::XTextCursor> cursor;
        Reference<css::text::XTextRange> insertionPoint; // the cursor, as the range calls take it
        bool shown = false;
        bool closed = false;
    };

    Role role = Role::Import;
    OfficeLaunchSettings settings;
    QString pipe;
    std::shared_ptr<OfficeProcess> process;
    bool joined = false;
    std::unique_ptr<UnoConnection> connection;
    Reference<css::frame::XDesktop2> desktop;
    std::vector<Document> documents; // the last one is the active document
    TextToUno mapper;
    // Until the connection stands, a session ends nothing itself.
    bool disconnected = true;

    ~Session();

    Document& activeDocument();
    void requireConnection() const;
    void showActive();
    void closeUnshownDocuments() noexcept;
    // True when the office holds no window and no document (false when it cannot tell).
    bool officeHoldsNothing() noexcept;
    // Ends the session: a probe's own office is ended, every other office is left running, with no
    // connection and no pipe of the program's left in it.
    void end() noexcept;
    void endOwnOffice() noexcept;
    void leaveOffice() noexcept;
    void askToStopAccepting() noexcept;
    // Lets go of every office object the session holds.
    void releaseObjects() noexcept;
    void disconnect() noexcept;
};

UnoWriterApplication::Session::~Session()
{
    end();
}

void UnoWriterApplication::Session::end() noexcept
{
    if (disconnected)
        return;
    if (role == Role::Probe && !joined)
        endOwnOffice();
    else
        leaveOffice();
}

UnoWriterApplication::Session::Document& UnoWriterApplication::Session::activeDocument()
{
    requireConnection();
    if (documents.empty())
        throw Failure(QStringLiteral("There is no document: none has been added."));
    // The office must not be asked about a closed document: some of its text objects crash the
    // whole office when used after their document closed.
    if (documents.back().closed)
        throw Failure(QStringLiteral("The document has been closed."));
    return documents.back();
}

void UnoWriterApplication::Session::requireConnection() const
{
    if (disconnected || !connection)
        throw Failure(QStringLiteral("The connection to the office has been closed."));
}

void UnoWriterApplication::Session::showActive()
{
    Document& document = activeDocument();
    uno::guarded([&] {
        if (!document.shown) {
            // The model gets a frame of its own; loading it hidden and then showing the container
            // window brings it up once, without a flash of an empty window.
            attachHiddenFrame(desktop, document.model);
        }
        const Reference<css::frame::XModel> model(document.model, UNO_QUERY_THROW);
        const Reference<css::frame::XController> controller = model->getCurrentController();
        if (!controller.is())
            throw Failure(QStringLiteral("The document has no window."));
        document.shown = true;
        const Reference<css::awt::XWindow> window = controller->getFrame()->getContainerWindow();
        window->setVisible(true);
        const Reference<css::awt::XTopWindow> top(window, UNO_QUERY);
        if (top.is())
            top->toFront();
    });
}

void UnoWriterApplication::Session::closeUnshownDocuments() noexcept
{
    for (Document& document : documents) {
        if (document.shown || document.closed || !document.model.is())
            continue;
        try {
            const Reference<css::util::XCloseable> closeable(document.model, UNO_QUERY);
            if (closeable.is())
                closeable->close(true);
        } catch (...) {
            // The office is gone or refused; nothing more can be done for this document.
        }
        document.closed = true;
    }
}

bool UnoWriterApplication::Session::officeHoldsNothing() noexcept
{
    try {
        const Reference<css::frame::XFramesSupplier> frames(desktop, UNO_QUERY_THROW);
        if (frames->getFrames()->getCount() > 0)
            return false;
        return !desktop->getComponents()->createEnumeration()->hasMoreElements();
    } catch (...) {
        return false;
    }
}

void UnoWriterApplication::Session::endOwnOffice() noexcept
{
    try {
        if (desktop.is())
            desktop->terminate();
    } catch (...) {
        // The office may end before it answers.
    }
    disconnect();
    if (process && !process->waitForExit(settings.quitTimeout))
        process->killGroup();
    if (process)
        officegroups::remove(process->pid());
    OfficePipe(pipe).removeIfStale();
}

void UnoWriterApplication::Session::leaveOffice() noexcept
{
    // The office's own objects are let go of while it can still be told so, the connection is
    // closed, and only once the office has dropped its end of it is it asked to stop accepting on
    // the program's pipe: the office waits for every connection it drops on that request, and one
    // it still had to release objects for would keep it waiting for good.
    releaseObjects();
    const UnoConnection::Closing closing =
        connection ? connection->close(kDropTimeout) : UnoConnection::Closing{};
    disconnected = true;
    // Asking an office that has ended would start a new one; one that has not dropped the
    // connection in time keeps the pipe (open to this user only) until it ends.
    if (closing.answered && closing.dropped)
        askToStopAccepting();
    OfficePipe(pipe).removeIfStale();
}

void UnoWriterApplication::Session::askToStopAccepting() noexcept
{
    try {
        // A second start with the same profile hands "--unaccept" to the running office, which
        // then stops listening on the pipe.
        QStringList arguments{settings.headless ? QStringLiteral("--headless")
                                                : QStringLiteral("--invisible"),
                              QStringLiteral("--norestore"),
                              QStringLiteral("--nologo"),
                              QStringLiteral("--nodefault"),
                              QStringLiteral("--nolockcheck"),
                              QStringLiteral("--unaccept=") + UnoConnection::acceptString(pipe)};
        arguments += profileArguments(settings);
        const std::shared_ptr<OfficeProcess> requester =
            OfficeProcess::start(settings.soffice, arguments, logPath(settings, "office-unaccept.log"));
        // When the office ended in the meantime, the request started an office of its own, with
        // nothing in it: that one is ended.
        if (!requester->waitForExit(
                std::min<std::chrono::milliseconds>(settings.connectTimeout, std::chrono::seconds(15))))
            requester->killGroup();
    } catch (...) {
        // Nothing listens any more when the office is gone.
    }
}

void UnoWriterApplication::Session::releaseObjects() noexcept
{
    try {
        documents.clear();
        desktop.clear();
    } catch (...) {
        // The bridge is gone: there is nobody left to tell.
    }
}

void UnoWriterApplication::Session::disconnect() noexcept
{
    if (disconnected)
        return;
    disconnected = true;
    releaseObjects();
    if (connection)
        connection->dispose();
}

std::unique_ptr<UnoWriterApplication> UnoWriterApplication::start(Role role,
                                                                  const OfficeLaunchSettings& settings)
{
    auto session = std::make_shared<Session>();
    session->role = role;
    session->settings = settings;
    session->pipe = uniquePipeName();
    // Offices that ended without closing their pipes leave the files behind.
    OfficePipe::removeStale(QLatin1String(kPipePrefix));
    if (settings.soffice.isEmpty())
        throw Failure(QStringLiteral("The office program (soffice) was not found."));

    QStringList arguments{settings.headless ? QStringLiteral("--headless") : QStringLiteral("--invisible"),
                          QStringLiteral("--norestore"),
                          QStringLiteral("--nologo"),
                          QStringLiteral("--nodefault"),
                          QStringLiteral("--nolockcheck"),
                          QStringLiteral("--accept=") + UnoConnection::acceptString(session->pipe),
                          QStringLiteral("-env:%1=%2").arg(QLatin1String(kOwnerVariable), session->pipe)};
    arguments += profileArguments(settings);
    const QString log = logPath(settings, role == Role::Probe ? QStringLiteral("office-probe.log")
                                                              : QStringLiteral("office-import.log"));
    // An office the session ends itself does not outlive the program either, however it ends.
    session->process = OfficeProcess::start(settings.soffice, arguments, log,
                                            role == Role::Probe ? OfficeProcess::Lifetime::EndsWithProgram
                                                                : OfficeProcess::Lifetime::OwnLife);
    const std::shared_ptr<OfficeProcess> process = session->process;
    // An office the session ends itself, held for a program that is stopped for good meanwhile.
    if (role == Role::Probe)
        officegroups::add(process->pid());
    try {
        const auto deadline = std::chrono::steady_clock::now() + settings.connectTimeout;
        const auto keepTrying = [&] {
            const std::optional<int> status = process->waitStatus();
            // A start handed over to an office already running ends at once with status 0; that
            // office then accepts on the pipe.
            if (!status || (WIFEXITED(*status) && WEXITSTATUS(*status) == 0))
                return true;
            throw Failure(QStringLiteral("The office ended while starting (%1); its output is in %2")
                              .arg(describeWaitStatus(*status), log));
        };
        const auto firstCalls = [&](const UnoConnection& connection) {
            const Reference<css::uno::XComponentContext>& context = connection.context();
            // Which office answered: the one started here knows the variable given to it.
            rtl::OUString owner;
            try {
                owner = css::util::theMacroExpander::get(context)->expandMacros(
                    rtl::OUString("$") + rtl::OUString::createFromAscii(kOwnerVariable));
            } catch (const css::lang::DisposedException&) {
                throw; // the office went away: no answer tells whose it is
            } catch (const css::uno::RuntimeException&) {
                owner.clear();
            }
            session->joined = uno::toQString(owner) != session->pipe;
            session->desktop = css::frame::Desktop::create(context);
        };
        session->connection = UnoConnection::connect(session->pipe, deadline, keepTrying, firstCalls);
        session->disconnected = false;
    } catch (...) {
        // No connection stands yet. An office started here that never came up properly is of no
        // use to anyone; one that took the start over is left as it was.
        if (!session->joined && !process->hasExited())
            process->killGroup();
        officegroups::remove(process->pid());
        OfficePipe(session->pipe).removeIfStale();
        throw;
    }
    // A start handed over to a running office: that office is not this session's to end.
    if (session->joined)
        officegroups::remove(process->pid());
    return std::unique_ptr<UnoWriterApplication>(new UnoWriterApplication(std::move(session)));
}

UnoWriterApplication::UnoWriterApplication(std::shared_ptr<Session> session) : m_session(std::move(session))
{
}

UnoWriterApplication::~UnoWriterApplication() = default;

std::unique_ptr<UnoWriterApplication> UnoWriterApplication::share() const
{
    return std::unique_ptr<UnoWriterApplication>(new UnoWriterApplication(m_session));
}

namespace {

// Makes the document the active one, with the insertion point at its end.
void activate(UnoWriterApplication::Session& s, UnoWriterApplication::Session::Document document)
{
    uno::guarded([&] {
        document.text = document.model->getText();
        document.cursor = document.text->createTextCursor();
        document.cursor->gotoEnd(false);
        document.insertionPoint.set(document.cursor.get());
    });
    s.documents.push_back(std::move(document));
    s.mapper.reset();
}

} // namespace

void UnoWriterApplication::addDocument()
{
    Session& s = *m_session;
    s.requireConnection();
    Session::Document document;
    uno::guarded([&] {
        const Reference<css::uno::XComponentContext>& context = s.connection->context();
        const Reference<css::lang::XMultiComponentFactory> manager = s.connection->serviceManager();
        document.model.set(manager->createInstanceWithContext("com.sun.star.text.TextDocument", context),
                           UNO_QUERY_THROW);
        const Reference<css::frame::XLoadable> loadable(document.model, UNO_QUERY_THROW);
        loadable->initNew();
    });
    activate(s, std::move(document));
}

void UnoWriterApplication::typeText(const QString& text)
{
    Session& s = *m_session;
    Session::Document& document = s.activeDocument();
    const std::vector<UnoTextPiece> pieces = s.mapper.map(text);
    uno::guarded([&] {
        for (const UnoTextPiece& piece : pieces) {
            if (piece.kind == UnoTextPiece::Kind::Text) {
                document.text->insertString(document.insertionPoint, uno::toOUString(piece.text), false);
                continue;
            }
            document.text->insertControlCharacter(document.insertionPoint,
                                                  css::text::ControlCharacter::PARAGRAPH_BREAK, false);
            const Reference<css::beans::XPropertySet> properties(document.cursor, UNO_QUERY_THROW);
            properties->setPropertyValue("BreakType", Any(css::style::BreakType_PAGE_BEFORE));
        }
    });
}

void UnoWriterApplication::setVisible(bool visible)
{
    Session& s = *m_session;
    if (visible) {
        s.showActive();
        return;
    }
    Session::Document& document = s.activeDocument();
    if (!document.shown)
        return; // a document without a window is not visible anyway
    uno::guarded([&] {
        const Reference<css::frame::XModel> model(document.model, UNO_QUERY_THROW);
        const Reference<css::frame::XController> controller = model->getCurrentController();
        if (controller.is())
            controller->getFrame()->getContainerWindow()->setVisible(false);
    });
}

void UnoWriterApplication::quit()
{
    Session& s = *m_session;
    s.requireConnection();
    s.end();
}

QString UnoWriterApplication::name()
{
    Session& s = *m_session;
    s.requireConnection();
    const QString productName = uno::guarded([&] {
        const Reference<css::lang::XMultiServiceFactory> provider =
            css::configuration::theDefaultProvider::get(s.connection->context());
        css::beans::NamedValue path;
        path.Name = "nodepath";
        path.Value <<= rtl::OUString("/org.openoffice.Setup/Product");
        Any argument;
        argument <<= path;
        const Reference<css::container::XNameAccess> product(
            provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess",
                                                  Sequence<Any>(&argument, 1)),
            UNO_QUERY_THROW);
        rtl::OUString value;
        product->getByName("ooName") >>= value;
        return uno::toQString(value);
    });
    if (productName.isEmpty())
        throw Failure(QStringLiteral("The office did not tell its name."));
    return productName;
}

void UnoWriterApplication::abandonDocument() noexcept
{
    Session& s = *m_session;
    if (s.disconnected)
        return;
    s.closeUnshownDocuments();
}

void UnoWriterApplication::endOfficeIfUnused() noexcept
{
    Session& s = *m_session;
    if (s.disconnected || s.joined || s.role != Role::Import)
        return;
    for (const Session::Document& document : s.documents) {
        if (!document.closed)
            return; // still the session's own, shown or not
    }
    if (s.officeHoldsNothing())
        s.endOwnOffice();
}

void forEachParagraph(
    const Reference<css::text::XText>& text,
    const std::function<void(const Reference<css::beans::XPropertySet>& paragraph, QString text)>& visit)
{
    const Reference<css::container::XEnumerationAccess> access(text, UNO_QUERY_THROW);
    const Reference<css::container::XEnumeration> paragraphs = access->createEnumeration();
    while (paragraphs->hasMoreElements()) {
        const Reference<css::lang::XServiceInfo> info(paragraphs->nextElement(), UNO_QUERY_THROW);
        if (!info->supportsService("com.sun.star.text.Paragraph"))
            continue; // a table: the program never makes one
        visit(Reference<css::beans::XPropertySet>(info, UNO_QUERY_THROW),
              uno::toQString(Reference<css::text::XTextRange>(info, UNO_QUERY_THROW)->getString()));
    }
}

QStringList UnoWriterApplication::paragraphs()
{
    Session::Document& document = m_session->activeDocument();
    return uno::guarded([&] {
        QStringList result;
        forEachParagraph(document.text, [&](const auto&, QString text) { result.append(std::move(text)); });
        return result;
    });
}

QString UnoWriterApplication::wholeText()
{
    Session::Document& document = m_session->activeDocument();
    return uno::guarded([&] { return uno::toQString(document.text->getString()); });
}

void UnoWriterApplication::storeCopy(const QString& path, const QString& filterName)
{
    storeCopy(path, filterName, QString());
}

bool UnoWriterApplication::joinedRunningOffice() const
{
    return m_session->joined;
}

pid_t UnoWriterApplication::officeProcessGroup() const
{
    return m_session->joined ? 0 : m_session->process->pid();
}

std::shared_ptr<OfficeProcess> UnoWriterApplication::startedProcess() const
{
    return m_session->process;
}

QString UnoWriterApplication::pipeName() const
{
    return m_session->pipe;
}

Reference<css::frame::XDesktop2> UnoHandles::desktop(UnoWriterApplication& writer)
{
    writer.m_session->requireConnection();
    return writer.m_session->desktop;
}

Reference<css::text::XText> UnoHandles::activeText(UnoWriterApplication& writer)
{
    return writer.m_session->activeDocument().text;
}

Reference<css::frame::XModel> UnoHandles::lastModel(UnoWriterApplication& writer)
{
    UnoWriterApplication::Session& s = *writer.m_session;
    s.requireConnection();
    if (s.documents.empty())
        return {};
    return Reference<css::frame::XModel>(s.documents.back().model.get());
}

bool UnoWriterApplication::isVisible() const
{
    return !m_session->documents.empty() && m_session->documents.back().shown;
}

// Typing what separates one file's text from the next.

namespace {

// True when the insertion point is in a paragraph that holds nothing yet.
bool atEmptyParagraph(const Reference<css::text::XTextCursor>& cursor)
{
    const Reference<css::text::XParagraphCursor> paragraph(cursor, UNO_QUERY_THROW);
    return paragraph->isStartOfParagraph() && paragraph->isEndOfParagraph();
}

// The text as one paragraph's worth of characters: every control character below U+0020 and every
// unpaired surrogate becomes U+FFFD.
QString oneParagraph(const QString& text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const char16_t c = result[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < result.size() && result[i + 1].isLowSurrogate())
            ++i;
        else if (c < 0x20 || QChar::isSurrogate(c))
            result[i] = QChar(0xFFFD);
    }
    return result;
}

} // namespace

void UnoWriterApplication::typeParagraphMark()
{
    Session& s = *m_session;
    Session::Document& document = s.activeDocument();
    uno::guarded([&] {
        document.text->insertControlCharacter(document.insertionPoint,
                                              css::text::ControlCharacter::PARAGRAPH_BREAK, false);
    });
    s.mapper.reset();
}

void UnoWriterApplication::typeHeading(const QString& text)
{
    Session& s = *m_session;
    Session::Document& document = s.activeDocument();
    const rtl::OUString heading = uno::toOUString(oneParagraph(text));
    uno::guarded([&] {
        if (!atEmptyParagraph(document.cursor))
            document.text->insertControlCharacter(document.insertionPoint,
                                                  css::text::ControlCharacter::PARAGRAPH_BREAK, false);
        const Reference<css::beans::XPropertySet> paragraph(document.cursor, UNO_QUERY_THROW);
        rtl::OUString style;
        paragraph->getPropertyValue("ParaStyleName") >>= style;
        document.text->insertString(document.insertionPoint, heading, false);
        paragraph->setPropertyValue("ParaStyleName", Any(rtl::OUString("Heading 1")));
        document.text->insertControlCharacter(document.insertionPoint,
                                              css::text::ControlCharacter::PARAGRAPH_BREAK, false);
        // The new paragraph would take the heading style's follower ("Text Body"): the text goes on
        // in the style it had.
        paragraph->setPropertyValue("ParaStyleName", Any(style));
    });
    s.mapper.reset();
}

void UnoWriterApplication::startNewPage()
{
    Session& s = *m_session;
    Session::Document& document = s.activeDocument();
    uno::guarded([&] {
        if (!atEmptyParagraph(document.cursor))
            document.text->insertControlCharacter(document.insertionPoint,
                                                  css::text::ControlCharacter::PARAGRAPH_BREAK, false);
        const Reference<css::beans::XPropertySet> paragraph(document.cursor, UNO_QUERY_THROW);
        paragraph->setPropertyValue("BreakType", Any(css::style::BreakType_PAGE_BEFORE));
    });
    s.mapper.reset();
}

void UnoWriterApplication::storeCopy(const QString& path, const QString& filterName,
                                     const QString& filterOptions)
{
    Session& s = *m_session;
    Session::Document& document = s.activeDocument();
    uno::guarded([&] {
        const Reference<css::frame::XModel> model(document.model, UNO_QUERY_THROW);
        if (filterName == QLatin1String("writer_pdf_Export") && !model->getCurrentController().is()) {
            // The PDF export draws the pages, which a document without a frame has not laid out: it
            // gets a hidden one.
            attachHiddenFrame(s.desktop, document.model);
        }
        const Reference<css::frame::XStorable> storable(document.model, UNO_QUERY_THROW);
        std::vector<css::beans::PropertyValue> arguments(2);
        arguments[0].Name = "FilterName";
        arguments[0].Value <<= uno::toOUString(filterName);
        arguments[1].Name = "Overwrite";
        arguments[1].Value <<= true;
        if (!filterOptions.isEmpty()) {
            arguments.emplace_back();
            arguments.back().Name = "FilterOptions";
            arguments.back().Value <<= uno::toOUString(filterOptions);
        }
        storable->storeToURL(fileUrl(path), Sequence<css::beans::PropertyValue>(arguments.data(),
                                                                                sal_Int32(arguments.size())));
    });
}

void UnoWriterApplication::loadDocument(const QString& path)
{
    Session& s = *m_session;
    s.requireConnection();
    Session::Document document;
    uno::guarded([&] {
        const Reference<css::frame::XComponentLoader> loader(s.desktop, UNO_QUERY_THROW);
        css::beans::PropertyValue arguments[2];
        arguments[0].Name = "Hidden";
        arguments[0].Value <<= true;
        arguments[1].Name = "ReadOnly";
        arguments[1].Value <<= true;
        document.model.set(loader->loadComponentFromURL(fileUrl(path), "_blank", 0,
                                                        Sequence<css::beans::PropertyValue>(arguments, 2)),
                           UNO_QUERY);
        if (!document.model.is())
            throw Failure(QStringLiteral("%1 did not open as a text document.").arg(path));
    });
    activate(s, std::move(document));
}

} // namespace quorvane
