#pragma once

// Shared pieces of the program's use of the office's C++ UNO runtime.

#include "platform/Failure.h"

#include <QString>
#include <QStringView>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>
#include <utility>

namespace quorvane::uno {

// The program's own UNO context, bootstrapped once from the office's installation. Throws Failure.
css::uno::Reference<css::uno::XComponentContext> localContext();

inline rtl::OUString toOUString(QStringView text)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()), sal_Int32(text.size()));
}

inline QString toQString(const rtl::OUString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getStr()), text.getLength());
}

// The Failure for the UNO exception being handled, in plain words (the office closed, or it refused
// the call), with the exception's type and message as its detail; call it first thing in a catch
// block.
Failure failureFromCaughtException();

// Runs `call` and turns every UNO exception it throws into a Failure (failureFromCaughtException).
template <class Call> decltype(auto) guarded(Call&& call)
{
    try {
        return std::forward<Call>(call)();
    } catch (const css::uno::Exception&) {
        throw failureFromCaughtException();
    }
}

} // namespace quorvane::uno
