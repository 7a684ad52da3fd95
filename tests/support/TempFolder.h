#pragma once

#include <platform/WorkFolder.h>

#include <QTemporaryDir>

// A fresh working folder for one test, removed afterwards.
struct TempFolder {
    QTemporaryDir dir;
    platform::WorkFolder folder{dir.path()};
};
