#pragma once

#include <QString>

namespace skm {

class Connection;

// The arguments of one field, index or parameter comparison. Side A's entries are walked and
// looked up on side B. Direction 1: side A is DB 1 and properties are compared; direction 2:
// side A is DB 2 and only entries missing on DB 1 are reported.
struct CompareStep {
    Connection& sideA;
    Connection& sideB;
    QString objectName; // as side A lists it
    bool compareProperties = false;
    int direction = 1;

    QString directionDigit() const { return QString::number(direction); }
};

} // namespace skm
