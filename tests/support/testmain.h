#pragma once

// The test programs of one folder are linked into one executable (fewer links and moc runs
// in every build). This header is included before each test file: Qt's QTEST_MAIN,
// QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN all expand through QTEST_MAIN_WRAPPER, which here
// registers the test class under its file's name instead of defining main(). The shared main()
// runs the one test named first on the command line; CTest names each test by its file.
// Since the files of a folder share one program, a test file's own classes and functions
// either sit in an anonymous namespace or carry names no other test file uses.
#include <QtTest>

namespace TestMain {
using Run = int (*)(int argc, char* argv[]);
// Registers the test of file (its base name without extension); returns true.
bool add(const char* file, Run run);
} // namespace TestMain

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                        \
    namespace {                                                                                    \
    int runTestObject(int argc, char* argv[]) {                                                    \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    [[maybe_unused]] const bool testObjectRegistered = TestMain::add(__FILE__, &runTestObject);    \
    }
