// The LibreOffice word-processor layer against a real headless office on private temporary profiles.
// Every office is started by this program and its process group is killed at the end.
#include "platform/Failure.h"
#include "platform/office/OfficePipe.h"
#include "platform/office/OfficeProcess.h"
#include "platform/office/RunningOffices.h"
#include "platform/office/UnoConnection.h"
#include "platform/office/UnoWordAutomation.h"
#include "platform/office/UnoWriterApplication.h"
#include "support/OfficeReadBack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <atomic>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace quorvane;
using namespace std::chrono_literals;

namespace {

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

UnoWordAutomation::Options testOptions(const QString& importProfile, const QString& probeProfile)
{
    UnoWordAutomation::Options options;
    options.importProfile = scratch().filePath(importProfile);
    options.probeProfile = scratch().filePath(probeProfile);
    options.headlessImport = true;
    options.logFolder = scratch().filePath(QStringLiteral("logs"));
    return options;
}

UnoWriterApplication& writer(const std::unique_ptr<WordApplication>& app)
{
    auto* result = dynamic_cast<UnoWriterApplication*>(app.get());
    if (!result)
        throw std::logic_error("not a Writer instance");
    return *result;
}

// True while any process of the group lives.
bool groupRuns(pid_t group)
{
    return group > 0 && ::kill(-group, 0) == 0;
}

// True when something accepts on the pipe (tries for a short while).
bool pipeAccepts(const QString& pipe)
{
    try {
        UnoConnection::connect(pipe, std::chrono::steady_clock::now() + 300ms, [] { return true; });
        return true;
    } catch (const Failure&) {
        return false;
    }
}

// True when the pipe stops accepting within a few seconds (the office closes it a moment after it
// was asked to).
bool pipeClosesSoon(const QString& pipe)
{
    for (int i = 0; i < 50; ++i) {
        if (!pipeAccepts(pipe))
            return true;
        ::usleep(100000);
    }
    return false;
}

// Stands in for an office that drops connections it has just accepted: it listens on a pipe of its
// own, closes the first `drops` connections at once, and relays every later one to the office's
// real pipe. With `stopAfterDrops` it stops listening once it has dropped them.
class DroppingRelay
{
public:
    DroppingRelay(const QString& officePipe, int drops, bool stopAfterDrops)
        : m_name(QStringLiteral("quorvane_test_relay_%1").arg(::getpid())),
          m_target(OfficePipe(officePipe).socketPath()), m_drops(drops), m_stopAfterDrops(stopAfterDrops)
    {
        const QByteArray path = QFile::encodeName(OfficePipe(m_name).socketPath());
        ::unlink(path.constData());
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const mode_t old = ::umask(077);
        const bool bound =
            ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::umask(old);
        if (!bound || ::listen(m_listener, 8) != 0)
            throw std::runtime_error("the relay cannot listen");
        m_thread = std::thread([this] { run(); });
    }
    ~DroppingRelay()
    {
        m_stop = true;
        m_thread.join();
        stopListening();
    }

    const QString& name() const { return m_name; }
    int accepted() const { return m_accepted; }

private:
    void stopListening()
    {
        if (m_listener < 0)
            return;
        ::close(m_listener);
        ::unlink(QFile::encodeName(OfficePipe(m_name).socketPath()).constData());
        m_listener = -1;
    }

    void run()
    {
        std::vector<std::thread> relays;
        while (!m_stop && m_listener >= 0) {
            pollfd ready{m_listener, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            if (++m_accepted <= m_drops) {
                if (m_accepted == m_drops && m_stopAfterDrops)
                    stopListening(); // before the drop shows at the other end
                ::close(client);
                continue;
            }
            relays.emplace_back([this, client] { relay(client); });
        }
        for (std::thread& t : relays)
            t.join();
    }

    void relay(int client)
    {
        const QByteArray target = QFile::encodeName(m_target);
        const int office = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, target.constData(), size_t(target.size()));
        if (::connect(office, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            char buffer[65536];
            pollfd ends[2] = {{client, POLLIN, 0}, {office, POLLIN, 0}};
            while (!m_stop) {
                if (::poll(ends, 2, 20) <= 0)
                    continue;
                bool open = true;
                for (int i = 0; i < 2 && open; ++i) {
                    if (!(ends[i].revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
                    open = got > 0 && ::send(ends[1 - i].fd, buffer, size_t(got), MSG_NOSIGNAL) == got;
                }
                if (!open)
                    break;
            }
        }
        ::close(office);
        ::close(client);
    }

    QString m_name;
    QString m_target;
    int m_drops;
    bool m_stopAfterDrops;
    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::thread m_thread;
};

template <size_t N> QString u(const char16_t (&text)[N])
{
    return QString::fromUtf16(text, qsizetype(N - 1));
}

// One office on the "import" profile for the whole program: the first instance starts it, every
// later one joins it, as a second start on the same profile does.
class OfficeUno : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        automation = new UnoWordAutomation(testOptions(QStringLiteral("import"), QStringLiteral("probe")));
        first = automation->createInstance().release();
    }
    static void TearDownTestSuite()
    {
        delete first;
        first = nullptr;
        automation->killStartedOffices();
        delete automation;
        automation = nullptr;
    }

    static inline UnoWordAutomation* automation = nullptr;
    static inline WordApplication* first = nullptr;
};

struct TypingCase
{
    const char* name;
    std::vector<QString> calls;
    QStringList paragraphs;
    QList<int> pageBreaks;
};

} // namespace

TEST_F(OfficeUno, StartsItsOwnOfficeAndLaterInstancesJoinIt)
{
    auto* started = dynamic_cast<UnoWriterApplication*>(first);
    ASSERT_NE(started, nullptr);
    EXPECT_FALSE(started->joinedRunningOffice());
    EXPECT_TRUE(groupRuns(started->officeProcessGroup()));
    EXPECT_EQ(first->name(), QStringLiteral("LibreOffice"));

    std::unique_ptr<WordApplication> second = automation->createInstance();
    EXPECT_TRUE(writer(second).joinedRunningOffice());
    EXPECT_EQ(writer(second).officeProcessGroup(), 0);
    EXPECT_TRUE(writer(second).startedProcess()->hasExited());
    EXPECT_EQ(second->name(), QStringLiteral("LibreOffice"));
}

TEST_F(OfficeUno, TypedTextReadsBackAsTheseParagraphs)
{
    const QString longRun(200000, u'q');
    const QChar replacement(0xFFFD);
    const std::vector<TypingCase> cases = {
        {"nothing typed", {}, {""}, {}},
        {"empty text", {u(u"")}, {""}, {}},
        {"CR", {u(u"one\rtwo")}, {"one", "two"}, {}},
        {"LF", {u(u"one\ntwo")}, {"one", "two"}, {}},
        {"CRLF", {u(u"one\r\ntwo")}, {"one", "two"}, {}},
        {"CRLF split across calls", {u(u"one\r"), u(u"\ntwo")}, {"one", "two"}, {}},
        {"CR then CR across calls", {u(u"one\r"), u(u"\rtwo")}, {"one", "", "two"}, {}},
        {"LF CR", {u(u"one\n\rtwo")}, {"one", "", "two"}, {}},
        {"mark at the end", {u(u"one\r")}, {"one", ""}, {}},
        {"chunks back to back, then a mark", {u(u"abc"), u(u"def"), u(u"\r")}, {"abcdef", ""}, {}},
        {"form feed", {u(u"one\ftwo")}, {"one", "two"}, {1}},
        {"form feed then paragraphs", {u(u"one\ftwo\rthree\r\nfour")}, {"one", "two", "three", "four"}, {1}},
        {"form feed then CR", {u(u"one\f\rtwo")}, {"one", "", "two"}, {1}},
        {"form feed first", {u(u"\fone")}, {"", "one"}, {1}},
        {"two form feeds", {u(u"a\f\fb")}, {"a", "", "b"}, {1, 2}},
        {"vertical tab", {u(u"one\vtwo")}, {u(u"one\ntwo")}, {}},
        {"tab", {u(u"one\ttwo")}, {u(u"one\ttwo")}, {}},
        {"NUL BEL SUB US",
         {u(u"a\u0000b\u0007c\u001Ad\u001Fe")},
         {QStringLiteral("a%1b%1c%1d%1e").arg(replacement)},
         {}},
        {"DEL and no-break space", {u(u"a\u007Fb\u00A0c")}, {u(u"a\u007Fb\u00A0c")}, {}},
        {"accents", {u(u"Grüße aus Köln, café, Ωμέγα")}, {u(u"Grüße aus Köln, café, Ωμέγα")}, {}},
        {"supplementary plane", {u(u"smile \U0001F600 here")}, {u(u"smile \U0001F600 here")}, {}},
        {"lone surrogate",
         {QString(u(u"a")) + QChar(0xD800) + u(u"b")},
         {QStringLiteral("a%1b").arg(replacement)},
         {}},
        {"200,000 characters without a break", {longRun}, {longRun}, {}},
    };
    std::unique_ptr<WordApplication> app = automation->createInstance();
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        app->addDocument();
        for (const QString& call : c.calls)
            app->typeText(call);
        EXPECT_EQ(writer(app).paragraphs(), c.paragraphs);
        EXPECT_EQ(test::pageBreakParagraphs(writer(app)), c.pageBreaks);
    }
    app->abandonDocument();
}

TEST_F(OfficeUno, TypingBeforeAnyDocumentFails)
{
    std::unique_ptr<WordApplication> app = automation->createInstance();
    EXPECT_THROW(app->typeText(QStringLiteral("x")), Failure);
    EXPECT_THROW(writer(app).paragraphs(), Failure);
}

TEST_F(OfficeUno, AbandonClosesADocumentThatWasNeverShown)
{
    std::unique_ptr<WordApplication> app = automation->createInstance();
    app->addDocument();
    app->typeText(QStringLiteral("unfinished"));
    ASSERT_EQ(writer(app).paragraphs(), QStringList({"unfinished"}));

    ASSERT_TRUE(test::documentIsOpen(writer(app)));
    app->abandonDocument();
    EXPECT_FALSE(test::documentIsOpen(writer(app)));
    // Once closed, the document is not touched again.
    EXPECT_THROW(writer(app).paragraphs(), Failure);
    EXPECT_THROW(app->typeText(QStringLiteral("more")), Failure);
    EXPECT_THROW(app->setVisible(true), Failure);
    // The office itself goes on.
    EXPECT_EQ(app->name(), QStringLiteral("LibreOffice"));
    app->abandonDocument();
}

TEST_F(OfficeUno, ShownDocumentStaysOpenAndThePipeClosesWhenTheProgramLetsGo)
{
    std::unique_ptr<WordApplication> app = automation->createInstance();
    const QString pipe = writer(app).pipeName();
    EXPECT_TRUE(pipeAccepts(pipe));
    const QString marker = QStringLiteral("shown %1").arg(pipe);
    app->addDocument();
    app->typeText(marker + QStringLiteral("\r\nsecond\r"));
    EXPECT_FALSE(writer(app).isVisible());

    app->setVisible(true);
    EXPECT_TRUE(writer(app).isVisible());
    EXPECT_EQ(writer(app).paragraphs(), QStringList({marker, "second", ""}));
    EXPECT_EQ(writer(app).wholeText(), marker + QStringLiteral("\nsecond\n"));
    // Showing it again, hiding it and showing it again are allowed.
    app->setVisible(true);
    app->setVisible(false);
    app->setVisible(true);
    app->abandonDocument(); // a shown document belongs to the user: it stays
    EXPECT_TRUE(test::documentIsOpen(writer(app)));
    EXPECT_EQ(writer(app).paragraphs(), QStringList({marker, "second", ""}));
    app.reset();

    // The office stops accepting on the pipe shortly after the last handle went.
    EXPECT_TRUE(pipeClosesSoon(pipe)) << "the pipe stays open";

    const QList<QStringList> shown =
        test::shownDocumentsParagraphs(dynamic_cast<UnoWriterApplication&>(*first));
    EXPECT_TRUE(shown.contains(QStringList({marker, "second", ""})));
}

// A busy office now and then drops a connection it has just accepted, before its first answer, and
// goes on accepting: the connection is made again instead of the import failing. (The dropping is
// played by a relay in front of the real office: the office cannot be made to do it on demand.)
TEST_F(OfficeUno, AConnectionDroppedBeforeItsFirstAnswerIsMadeAgain_DroppingRelayDouble)
{
    const QString officePipe = dynamic_cast<UnoWriterApplication&>(*first).pipeName();
    struct Case
    {
        int drops;
        bool stopAfterDrops;
        bool connects;
        int accepted;
    };
    const Case cases[] = {
        {1, false, true, 2},  // dropped once, then relayed: the second connection serves
        {2, false, true, 3},  // dropped twice
        {3, false, false, 3}, // dropped every time: the office is taken as gone after three tries
        {1, true, false, 1},  // dropped, and nothing accepts any more: no second try
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drops << " drops, stops listening: " << c.stopAfterDrops);
        DroppingRelay relay(officePipe, c.drops, c.stopAfterDrops);
        const auto started = std::chrono::steady_clock::now();
        try {
            const std::unique_ptr<UnoConnection> connection =
                UnoConnection::connect(relay.name(), started + 20s, [] { return true; });
            EXPECT_TRUE(c.connects);
            EXPECT_TRUE(connection->awaitReleases()); // the office answers on it
            connection->dispose();
        } catch (const Failure& failure) {
            EXPECT_FALSE(c.connects) << failure.description().toStdString();
            EXPECT_EQ(failure.kind(), Failure::Kind::OfficeClosed);
        }
        EXPECT_EQ(relay.accepted(), c.accepted);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    }
}

TEST_F(OfficeUno, AHandleKeptByATestOutlivesTheOneTheProgramDrops)
{
    UnoWordAutomation::Options options = testOptions(QStringLiteral("import"), QStringLiteral("probe"));
    options.retainInstances = true;
    UnoWordAutomation retaining(options);
    {
        std::unique_ptr<WordApplication> app = retaining.createInstance();
        app->addDocument();
        app->typeText(QStringLiteral("kept\r"));
        app->setVisible(true);
    }
    ASSERT_EQ(retaining.retainedInstanceCount(), 1);
    std::unique_ptr<UnoWriterApplication> kept = retaining.retainedInstance(0);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->paragraphs(), QStringList({"kept", ""}));
    EXPECT_TRUE(kept->isVisible());
    EXPECT_EQ(retaining.retainedInstance(1), nullptr);
}

TEST_F(OfficeUno, StoresACopy)
{
    std::unique_ptr<WordApplication> app = automation->createInstance();
    app->addDocument();
    app->typeText(QStringLiteral("saved copy\r"));
    const QString path = scratch().filePath(QStringLiteral("copy.docx"));
    writer(app).storeCopy(path, QStringLiteral("MS Word 2007 XML"));
    EXPECT_GT(QFileInfo(path).size(), 0);
    app->abandonDocument();
}

TEST_F(OfficeUno, RunningInstanceIsFoundAndTheProbesOfficeIsLeftOut)
{
    EXPECT_EQ(automation->runningInstanceName(), QStringLiteral("soffice.bin"));

    ASSERT_EQ(first->name(), QStringLiteral("LibreOffice"));
    const pid_t importGroup = dynamic_cast<UnoWriterApplication*>(first)->officeProcessGroup();
    std::unique_ptr<WordApplication> probe = automation->createProbeInstance();
    const pid_t probeGroup = writer(probe).officeProcessGroup();
    ASSERT_GT(probeGroup, 0);
    // The import office runs on the profile an import starts with; the probe's on a profile of its own.
    const auto groupsOn = [](const QString& profile) {
        QList<pid_t> groups;
        for (pid_t pid : runningOfficeProcesses(profile))
            groups << ::getpgid(pid);
        return groups;
    };
    EXPECT_TRUE(groupsOn(automation->importProfileFolder()).contains(importGroup));
    EXPECT_FALSE(groupsOn(automation->importProfileFolder()).contains(probeGroup))
        << "the probe's office counts as a running office";
    EXPECT_TRUE(groupsOn(automation->probeProfile()).contains(probeGroup));
    EXPECT_FALSE(groupsOn(automation->probeProfile()).contains(importGroup));
    // Nothing runs on another profile.
    EXPECT_TRUE(groupsOn(scratch().filePath(QStringLiteral("nobody-uses-this"))).isEmpty());
    probe->quit();
}

// The probe on a profile of its own: it ends the office it started, and only that one.
TEST(OfficeUnoProbe, QuitEndsTheOfficeTheProbeStarted)
{
    UnoWordAutomation automation(testOptions(QStringLiteral("unused"), QStringLiteral("probe-own")));
    std::unique_ptr<WordApplication> probe = automation.createProbeInstance();
    EXPECT_FALSE(writer(probe).joinedRunningOffice());
    const pid_t group = writer(probe).officeProcessGroup();
    const std::shared_ptr<OfficeProcess> process = writer(probe).startedProcess();
    EXPECT_TRUE(groupRuns(group));
    EXPECT_EQ(probe->name(), QStringLiteral("LibreOffice"));

    probe->quit();
    EXPECT_TRUE(process->hasExited());
    ASSERT_TRUE(process->waitStatus().has_value());
    EXPECT_TRUE(WIFEXITED(*process->waitStatus())) << "the office did not end by itself";
    EXPECT_TRUE(process->waitForExit(10s));
    // The group may take a moment to vanish after its leader ended.
    for (int i = 0; i < 100 && groupRuns(group); ++i)
        ::usleep(50000);
    EXPECT_FALSE(groupRuns(group));
    EXPECT_THROW(probe->name(), Failure);
    automation.killStartedOffices();
}

TEST(OfficeUnoProbe, QuitNeverEndsAnOfficeItDidNotStart)
{
    // Someone else's office on the probe's profile, started first.
    UnoWordAutomation other(testOptions(QStringLiteral("probe-shared"), QStringLiteral("unused")));
    std::unique_ptr<WordApplication> theirs = other.createInstance();
    theirs->addDocument();
    theirs->typeText(QStringLiteral("their work"));
    const pid_t theirGroup = writer(theirs).officeProcessGroup();
    ASSERT_GT(theirGroup, 0);

    UnoWordAutomation automation(testOptions(QStringLiteral("unused"), QStringLiteral("probe-shared")));
    std::unique_ptr<WordApplication> probe = automation.createProbeInstance();
    EXPECT_TRUE(writer(probe).joinedRunningOffice());
    EXPECT_EQ(probe->name(), QStringLiteral("LibreOffice"));
    const QString probePipe = writer(probe).pipeName();
    probe->quit();
    probe.reset();
    EXPECT_TRUE(pipeClosesSoon(probePipe)) << "the probe left its pipe open in their office";

    EXPECT_TRUE(groupRuns(theirGroup));
    EXPECT_FALSE(writer(theirs).startedProcess()->hasExited());
    EXPECT_EQ(writer(theirs).paragraphs(), QStringList({"their work"}));
    other.killStartedOffices();
    automation.killStartedOffices();
}

// An import given up before anything reached the user ends the office it started, once that holds
// nothing; an office that holds a document, or that the import did not start, goes on.
TEST(OfficeUnoImport, AnUnusedOfficeEndsOnlyWhenTheImportStartedItAndItHoldsNothing)
{
    UnoWordAutomation automation(testOptions(QStringLiteral("import-unused"), QStringLiteral("unused")));
    std::unique_ptr<WordApplication> own = automation.createInstance();
    ASSERT_FALSE(writer(own).joinedRunningOffice());
    const std::shared_ptr<OfficeProcess> process = writer(own).startedProcess();
    const pid_t group = writer(own).officeProcessGroup();

    // Another import on the same profile joins the office: it never ends it, even with nothing in it.
    std::unique_ptr<WordApplication> joined = automation.createInstance();
    ASSERT_TRUE(writer(joined).joinedRunningOffice());
    joined->addDocument();
    joined->abandonDocument();
    joined->endOfficeIfUnused();
    joined.reset();
    EXPECT_EQ(own->name(), QStringLiteral("LibreOffice"));

    // A document being typed, and then a shown one, keep the office on.
    own->addDocument();
    own->typeText(QStringLiteral("typed"));
    own->endOfficeIfUnused();
    EXPECT_EQ(writer(own).paragraphs(), QStringList({"typed"}));
    own->setVisible(true);
    own->endOfficeIfUnused();
    EXPECT_FALSE(process->hasExited());
    EXPECT_EQ(writer(own).paragraphs(), QStringList({"typed"}));
    own.reset();

    // Once its document is closed, an office the import started ends.
    UnoWordAutomation emptyAutomation(
        testOptions(QStringLiteral("import-unused-empty"), QStringLiteral("unused")));
    std::unique_ptr<WordApplication> empty = emptyAutomation.createInstance();
    ASSERT_FALSE(writer(empty).joinedRunningOffice());
    const std::shared_ptr<OfficeProcess> emptyProcess = writer(empty).startedProcess();
    const pid_t emptyGroup = writer(empty).officeProcessGroup();
    empty->addDocument();
    empty->typeText(QStringLiteral("given up"));
    empty->abandonDocument();
    empty->endOfficeIfUnused();
    EXPECT_TRUE(emptyProcess->waitForExit(10s));
    for (int i = 0; i < 100 && groupRuns(emptyGroup); ++i)
        ::usleep(50000);
    EXPECT_FALSE(groupRuns(emptyGroup));
    EXPECT_THROW(empty->name(), Failure);
    empty.reset();
    EXPECT_FALSE(process->hasExited());
    EXPECT_TRUE(groupRuns(group));
    emptyAutomation.killStartedOffices();
    automation.killStartedOffices();
}

TEST(OfficeUnoFailures, AKilledOfficeMakesEveryCallFail)
{
    UnoWordAutomation automation(testOptions(QStringLiteral("import-killed"), QStringLiteral("unused")));
    std::unique_ptr<WordApplication> app = automation.createInstance();
    app->addDocument();
    app->typeText(QStringLiteral("before"));
    automation.killStartedOffices();

    // Each call says in plain words that the office closed; the office's own wording is the detail.
    const auto expectFailure = [](const char* call, const std::function<void()>& statement) {
        try {
            statement();
            ADD_FAILURE() << call << " did not fail";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.kind(), Failure::Kind::OfficeClosed)
                << call << ": " << failure.detail().toStdString();
            EXPECT_EQ(failure.description(), QStringLiteral("LibreOffice closed.")) << call;
            EXPECT_FALSE(failure.detail().isEmpty()) << call;
        }
    };
    expectFailure("typeText", [&] { app->typeText(QStringLiteral("after")); });
    expectFailure("name", [&] { app->name(); });
    expectFailure("addDocument", [&] { app->addDocument(); });
    expectFailure("setVisible", [&] { app->setVisible(true); });
    app->abandonDocument();
    app.reset();
}

TEST(OfficeUnoFailures, AnOfficeThatCannotStartFailsInsteadOfWaiting)
{
    QTemporaryDir programs;
    const auto script = [&](const QString& name, const QByteArray& body) {
        const QString path = programs.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    };
    struct Case
    {
        const char* name;
        QString soffice;
    };
    const std::vector<Case> cases = {
        {"no such program", programs.filePath(QStringLiteral("missing"))},
        {"ends with an error", script(QStringLiteral("fails"), "exit 3")},
        {"never accepts", script(QStringLiteral("sleeps"), "exec sleep 60")},
        {"ends at once, nobody accepts", script(QStringLiteral("hands-over"), "exit 0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnoWordAutomation::Options options = testOptions(QStringLiteral("unused"), QStringLiteral("unused"));
        options.soffice = c.soffice;
        options.connectTimeout = 1500ms;
        UnoWordAutomation automation(options);
        try {
            automation.createProbeInstance();
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_FALSE(failure.description().isEmpty());
        }
        try {
            automation.createInstance();
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_FALSE(failure.description().isEmpty());
        }
    }
}
