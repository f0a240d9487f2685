#pragma once

// The test programs of one folder are linked into one executable (fewer links and moc runs
// in every build). This header is included before each test file: Qt's QTEST_MAIN,
// QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN all expand through QTEST_MAIN_WRAPPER, which here
// registers the test class under its file's name instead of defining main(). The shared main()
// runs the one test named first on the command line; CTest names each test by its file.
// Since the files of a folder share one program, and in the unity build one translation unit,
// a test file's own classes, functions and constants carry names no other test file of its
// folder uses (an anonymous namespace does not keep them apart there).
#include <QtTest>

namespace TestMain {
using Run = int (*)(int argc, char* argv[]);
// Registers the test of file (its base name without extension); returns true.
bool add(const char* file, Run run);
} // namespace TestMain

// The names carry a number of their own (__COUNTER__), so that the test files of a folder can
// also be compiled as one (a unity build, see tests/CMakeLists.txt).
#define TW_TEST_JOIN2(a, b) a##b
#define TW_TEST_JOIN(a, b) TW_TEST_JOIN2(a, b)
#define TW_TEST_REGISTER(id, TestObject, ...)                                                     \
    namespace {                                                                                    \
    int TW_TEST_JOIN(runTestObject, id)(int argc, char* argv[]) {                                  \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    [[maybe_unused]] const bool TW_TEST_JOIN(testObjectRegistered, id) =                           \
        TestMain::add(__FILE__, &TW_TEST_JOIN(runTestObject, id));                                 \
    }
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...) TW_TEST_REGISTER(__COUNTER__, TestObject, __VA_ARGS__)
