/*
 * Routes the end of the program through a replaceable handler in a function-local static, with
 * QCoreApplication::exit when none is set.
 */
#include "platform/os/program_end.h"

#include <QCoreApplication>

namespace {

std::function<void(int)>& handler() {
    static std::function<void(int)> current;
    return current;
}

} // namespace

void EndProgram(int code) {
    if (const auto& end = handler())
        end(code);
    else
        QCoreApplication::exit(code);
}

void SetProgramEndHandler(std::function<void(int code)> value) { handler() = std::move(value); }
