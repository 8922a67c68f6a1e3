#pragma once
// Precompiled headers shared by every library of the program.
#include <QtCore>
#include <QtGui>
#include <QtSql>
#include <QtWidgets>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
