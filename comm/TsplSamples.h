#pragma once
#include <QByteArray>

// The two stored TSPL test labels, complete jobs held as resources of the program: what the label
// pages' print test and the label automation send unchanged, in one write each. Empty when the
// resource cannot be read.
//
// 40 x 30 mm, 1,826 bytes: two bars, a text and a 336 x 40 dot picture, "PRINT 1,1".
QByteArray TsplSample40x30();
// 76 x 130 mm, 79,277 bytes: the label setup, a 592 x 1039 dot picture as 104 BITMAP commands,
// "PRINT 1,1".
QByteArray TsplSample76x130();
