/*
 * Defines the program's text order through one shared collator, set to the Chinese locale and
 * case-insensitive. CompareText compares two strings directly. TextRanks turns a column of UTF-8
 * texts into integer ranks, computing a sort key once per distinct text, so a sort then compares
 * integers.
 */
#include "TextOrder.h"

#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <unordered_map>

const QCollator &TextCollator()
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

int CompareText(const QString &a, const QString &b)
{
    return TextCollator().compare(a, b);
}

std::vector<quint32> TextRanks(const std::vector<std::string_view> &texts)
{
    // Distinct texts first: a list column repeats its names, and a key costs far more than a
    // hash lookup.
    std::unordered_map<std::string_view, quint32> distinctIndex;
    std::vector<quint32> slot(texts.size());
    std::vector<std::string_view> distinct;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Example: ["b", "a", "b"] gives the distinct texts ["b", "a"] and slots [0, 1, 0]. The
        // map's keys are views of the caller's texts.
        const auto [it, added] = distinctIndex.try_emplace(texts[i], quint32(distinct.size()));
        if (added)
            distinct.push_back(texts[i]);
        slot[i] = it->second;
    }

    const QCollator &collator = TextCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(distinct.size());
    for (const std::string_view d : distinct)
        keys.push_back(collator.sortKey(QString::fromUtf8(d.data(), qsizetype(d.size()))));
    std::vector<quint32> order(distinct.size());
    for (quint32 i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](quint32 a, quint32 b) { return keys[a].compare(keys[b]) < 0; });

    std::vector<quint32> rankOfDistinct(distinct.size());
    quint32 rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        // Ranks are dense: they rise by one only where neighbouring keys differ. The example sorts
        // to a, b, so its result is [1, 0, 1].
        if (i > 0 && keys[order[i - 1]].compare(keys[order[i]]) != 0)
            ++rank;
        rankOfDistinct[order[i]] = rank;
    }
    for (quint32 &s : slot)
        s = rankOfDistinct[s];
    return slot;
}
