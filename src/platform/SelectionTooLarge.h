#pragma once

#include "platform/Failure.h"

namespace quorvane {

// What an open-file dialog throws when the user picked more files than it can hand back. Qt's own
// dialog has no such limit and never throws it; the "Add Text File(s)" command explains it to the
// user instead of showing an error report.
class SelectionTooLarge : public Failure
{
public:
    explicit SelectionTooLarge(const QString& description = QStringLiteral("Too many files selected"))
        : Failure(description)
    {
    }
};

} // namespace quorvane
