#pragma once

#include "mainwindow.h"

#include <vector>

// The parts the program's main window is composed of, each registered in one line, in the
// order they stand.
namespace StandardParts {

std::vector<MainWindow::PartFactory> all();

} // namespace StandardParts
