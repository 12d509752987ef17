#pragma once
// Precompiled for every library: the heavy, stable headers only.
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
