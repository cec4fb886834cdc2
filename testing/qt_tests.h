// Several Qt Test classes in one test program: each file registers its class with
// TALLOWMERE_QT_TEST, and the program's main runs them all in turn (by class name) with
// RunQtTests, as QTEST_MAIN runs one.
#pragma once

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

struct QtTestClass {
  std::string name;
  std::function<std::unique_ptr<QObject>()> make;
};

inline std::vector<QtTestClass>& QtTestClasses() {
  static std::vector<QtTestClass> classes;
  return classes;
}

struct RegisterQtTest {
  RegisterQtTest(std::string name, std::function<std::unique_ptr<QObject>()> make) {
    QtTestClasses().push_back({std::move(name), std::move(make)});
  }
};

// Runs every registered class; the result is the number of failed test functions.
inline int RunQtTests(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setAttribute(Qt::AA_Use96Dpi, true);
  std::vector<QtTestClass>& classes = QtTestClasses();
  std::sort(classes.begin(), classes.end(),
            [](const QtTestClass& a, const QtTestClass& b) { return a.name < b.name; });
  int failed = 0;
  for (const QtTestClass& test_class : classes) {
    const std::unique_ptr<QObject> test = test_class.make();
    failed += QTest::qExec(test.get(), argc, argv);
  }
  return failed;
}

}  // namespace fixture

#define TALLOWMERE_QT_TEST(Class)                          \
  static const fixture::RegisterQtTest kRegistered##Class( \
      #Class, [] { return std::unique_ptr<QObject>(std::make_unique<Class>()); });
