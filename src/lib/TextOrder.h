#pragma once
// The order texts sort in: Chinese by pinyin (the Chinese collator), letters without regard to
// case. Sorting many rows compares ranks computed once per distinct text, never the collator per
// comparison.

#include <QCollator>
#include <QString>
#include <string_view>
#include <vector>

// The collator of the program's sort order (Chinese locale, case-insensitive).
const QCollator &TextCollator();
// Collator comparison of two texts: <0, 0 or >0.
int CompareText(const QString &a, const QString &b);
// Ranks of UTF-8 texts in the collator's order: equal texts (to the collator) share a rank, and
// a < b in that order exactly when rank(a) < rank(b). Each distinct text gets its key once.
std::vector<quint32> TextRanks(const std::vector<std::string_view> &texts);
