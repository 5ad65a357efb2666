#pragma once

#include <QObject>
#include <QString>

namespace quorvane {

// What the progress bar shows: a percentage and a text on the bar.
class ProgressState : public QObject
{
    Q_OBJECT
public:
    static inline const QString IdleText = QStringLiteral("Progress Bar");

    using QObject::QObject;

    double value() const { return m_value; }
    const QString& text() const { return m_text; }
    void setValue(double value)
    {
        m_value = value;
        Q_EMIT changed();
    }
    void setText(const QString& text)
    {
        m_text = text;
        Q_EMIT changed();
    }
    // True while the work shown takes a time nobody can tell in advance (the office working on its
    // own): the bar shows that it goes on instead of a share.
    bool busy() const { return m_busy; }
    void setBusy(bool busy)
    {
        m_busy = busy;
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    double m_value = 0;
    QString m_text = IdleText;
    bool m_busy = false;
};

} // namespace quorvane
