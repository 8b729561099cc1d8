// The number board takes the drawn number as text and reads it back as a number to colour it;
// the text it is given must never fault, whatever it holds.
#include "table/frmroulette.h"
#include "tests/support/fakes.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>

namespace {
frmRoulette* g_table = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QApplication app(*argc, *argv);
    static testing::TestEnvironment environment;
    g_table = new frmRoulette;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    g_table->AddToBoard(text);
    return 0;
}
