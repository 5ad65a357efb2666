#include "support/OfficeDouble.h"

#include "platform/Failure.h"

#include <QFile>
#include <thread>

namespace quorvane::test {

namespace {
class DoubleApplication : public WordApplication
{
public:
    DoubleApplication(OfficeDouble& office, bool probe) : m_office(office), m_probe(probe) {}

    void addDocument() override
    {
        check();
        ++m_office.log.documentsAdded;
    }
    void typeText(const QString& text) override
    {
        check();
        if (m_office.dieAfterTypeCalls >= 0 && m_office.log.typeCalls >= m_office.dieAfterTypeCalls) {
            m_dead = true;
            check();
        }
        ++m_office.log.typeCalls;
        m_office.log.typed += text;
    }
    void typeParagraphMark() override { typeText(QStringLiteral("\r")); }
    void typeHeading(const QString& text) override
    {
        check();
        m_office.log.typed += QStringLiteral("[Heading 1: %1]").arg(text);
    }
    void startNewPage() override
    {
        check();
        m_office.log.typed += QStringLiteral("[page]");
    }
    void storeCopy(const QString& path, const QString& filterName, const QString&) override
    {
        check();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write((filterName + u'\n' + m_office.log.typed).toUtf8()) < 0)
            throw Failure(file.errorString());
        m_office.log.stored.append(path);
    }
    void setVisible(bool visible) override
    {
        check();
        m_office.showing = true;
        std::this_thread::sleep_for(m_office.takesToShow);
        m_office.log.visible = visible;
        m_office.showing = false;
    }
    void quit() override
    {
        check();
        if (m_probe)
            ++m_office.log.probesQuit;
    }
    QString name() override { return QStringLiteral("LibreOffice"); }
    void abandonDocument() noexcept override { m_office.log.abandoned = true; }
    void endOfficeIfUnused() noexcept override { m_office.log.endedIfUnused = true; }

private:
    void check() const
    {
        if (m_dead)
            throw officeClosedFailure(QStringLiteral("Binary URP bridge disposed during call"));
    }

    OfficeDouble& m_office;
    bool m_probe;
    bool m_dead = false;
};
} // namespace

std::unique_ptr<WordApplication> OfficeDouble::createProbeInstance()
{
    if (probeFails)
        throw Failure(QStringLiteral("The office could not be started"));
    ++log.probesCreated;
    return std::make_unique<DoubleApplication>(*this, true);
}

std::unique_ptr<WordApplication> OfficeDouble::createPrivateInstance()
{
    if (createFails)
        throw Failure(QStringLiteral("The office could not be started"));
    ++log.privateInstancesCreated;
    return std::make_unique<DoubleApplication>(*this, false);
}

std::unique_ptr<WordApplication> OfficeDouble::createInstance()
{
    starting = true;
    std::this_thread::sleep_for(takesToStart);
    starting = false;
    if (createFails)
        throw Failure(QStringLiteral("The office could not be started"));
    ++log.instancesCreated;
    return std::make_unique<DoubleApplication>(*this, false);
}

} // namespace quorvane::test
