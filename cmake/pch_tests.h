// Headers every test program reads, compiled once per program.
#include "pch_widgets.h"

#include <QTemporaryDir>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
