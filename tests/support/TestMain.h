// The one main of every test program (TestMain.cpp) and what sets a program
// apart from the others: which application object its tests run in, on which
// display, and what its death tests need. zinnor_add_test writes each
// program's choices from its CMakeLists.txt (TestProgram.cpp.in), so a
// program's folder holds tests only.
#pragma once

#include <memory>

class QCoreApplication;

namespace zinnor {

namespace QVTest {

// A display other than Qt's offscreen platform that a program's tests run
// on: the virtual X11 display (X11TestDisplay.h). The main calls it around
// its own steps.
class TestDisplay
{
public:
    virtual ~TestDisplay() = default;

    // Before the application object exists, in the temporary home: connects
    // to the display or starts one, and points Qt and the environment at it.
    virtual void setUp(int argc, char **argv) = 0;
    // Whether this run makes a plain QCoreApplication, as a program without
    // windows has, in place of the program's own application object.
    virtual bool withoutGui() const = 0;
    // After GoogleTest has read the command line: leaves out the tests that
    // only a process set up otherwise runs.
    virtual void filterTests() = 0;
    // After the application object is gone.
    virtual void tearDown() = 0;
};

// The virtual X11 display of the programs that zinnor_add_test gives
// X11_SERVER (X11TestDisplay.cpp, in a library only those programs link).
TestDisplay *x11TestDisplay();

struct TestProgram
{
    // Makes the application object the tests run in: a QCoreApplication,
    // QGuiApplication or QApplication (APPLICATION core, gui or widgets).
    std::unique_ptr<QCoreApplication> (*makeApplication)(int &argc, char **argv);
    // Qt's offscreen platform has two screens side by side, "Standard"
    // (device pixel ratio 1) and "Retina" (2), so that windows can move
    // between resolutions (TWO_SCREENS).
    bool twoScreens;
    // The program has death tests (DEATH_TESTS): each starts the program
    // afresh (GoogleTest's threadsafe style, since the application object
    // has threads of its own) and reads the log on the child's standard
    // error.
    bool deathTests;
    // The display the tests run on; null for Qt's offscreen platform.
    TestDisplay *display;
};

// This program's choices.
const TestProgram &testProgram();

} // namespace QVTest

} // namespace zinnor
