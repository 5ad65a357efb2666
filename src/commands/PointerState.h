#pragma once

#include <QObject>

namespace quorvane {

// The main window's mouse-pointer value. It doubles as the busy indicator: commands that remove
// or reorder items do nothing while it shows the hourglass.
class PointerState : public QObject
{
    Q_OBJECT
public:
    static constexpr int Default = 0; // the arrow
    static constexpr int Busy = 11;   // the hourglass, while an import or a folder scan runs
    static constexpr int Custom = 99; // the hand pointer over the buttons

    using QObject::QObject;

    int value() const { return m_value; }
    bool isBusy() const { return m_value == Busy; }
    void setValue(int value)
    {
        if (value == m_value)
            return;
        m_value = value;
        Q_EMIT changed(value);
    }

Q_SIGNALS:
    void changed(int value);

private:
    int m_value = Default;
};

} // namespace quorvane
