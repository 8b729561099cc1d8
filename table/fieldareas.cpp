#include "table/fieldareas.h"

namespace table {
namespace {

// The left edges of the twelve streets (or eleven street boundaries), right to left as the
// numbers run. The top and bottom rows are drawn one pixel further right than the middle row.
using Columns12 = std::array<int, 12>;
using Columns11 = std::array<int, 11>;
constexpr Columns12 kOuterRows = {504, 462, 421, 379, 338, 296, 255, 214, 172, 131, 89, 48};
constexpr Columns12 kMiddleRow = {503, 461, 420, 379, 337, 296, 255, 213, 172, 131, 89, 48};
constexpr Columns12 kStreetEdge = {503, 461, 421, 379, 338, 296, 255, 214, 172, 131, 89, 48};
constexpr Columns11 kBoundaries = {484, 443, 402, 360, 319, 278, 237, 196, 154, 113, 72};

// A run of fields whose indices step by `step`, one per column.
struct Run {
    int firstField;
    int step;
    int top;
    QSize size;
    const int* lefts;
    int count;
};

template <std::size_t N>
constexpr Run run(int firstField, int step, int top, QSize size, const std::array<int, N>& lefts) {
    return {firstField, step, top, size, lefts.data(), static_cast<int>(N)};
}

const QSize kSquare(33, 33);
const QSize kEdge(33, 27);
const QSize kCrossing(31, 27);

const std::array kRuns = {
    run(1, 3, 32, kSquare, kOuterRows),       // numbers 1, 4, …, 34
    run(2, 3, 100, kSquare, kMiddleRow),      // numbers 2, 5, …, 35
    run(3, 3, 168, kSquare, kOuterRows),      // numbers 3, 6, …, 36
    run(37, 3, 32, kSquare, kBoundaries),     // splits along the top row
    run(38, 3, 100, kSquare, kBoundaries),    // along the middle row
    run(39, 3, 168, kSquare, kBoundaries),    // along the bottom row
    run(70, 1, 8, kEdge, kStreetEdge),        // streets
    run(82, 1, 75, kEdge, kMiddleRow),        // splits across the upper row line
    run(94, 1, 141, kEdge, kOuterRows),       // splits across the lower row line
    run(106, 1, 8, kCrossing, kBoundaries),   // six-number lines
    run(117, 1, 75, kCrossing, kBoundaries),  // corners on the upper row line
    run(128, 1, 144, kCrossing, kBoundaries), // corners on the lower row line
};

struct Single {
    int field;
    QRect area;
};

const std::array<Single, 13> kSingles = {{
    {0, {544, 100, 33, 41}},
    {139, {8, 40, 33, 33}},
    {140, {8, 104, 33, 33}},
    {141, {8, 168, 33, 33}},
    {142, {440, 240, 33, 33}},
    {143, {277, 240, 33, 33}},
    {144, {112, 240, 33, 33}},
    {145, {320, 304, 33, 33}},
    {146, {240, 304, 33, 33}},
    {147, {480, 304, 33, 33}},
    {148, {72, 304, 33, 33}},
    {149, {400, 304, 33, 33}},
    {150, {152, 304, 33, 33}},
}};

// The numbers' discs are centred on their areas; their drawn rim ends a little beyond the
// 16-pixel body, and a click on the rim is meant for the number too.
constexpr qreal kDiscReach = 17;

// The green strip beyond the numbers, drawn three rows tall with its rim: all of it is the
// zero's, not only the middle row where its single-number area lies.
constexpr QRect kZeroStrip{540, 20, 42, 204};

} // namespace

const std::array<QRect, rules::kFieldCount>& FieldAreas() {
    static const std::array<QRect, rules::kFieldCount> areas = [] {
        std::array<QRect, rules::kFieldCount> built{};
        for (const Run& r : kRuns) {
            for (int i = 0; i < r.count; ++i)
                built[static_cast<std::size_t>(r.firstField + i * r.step)] =
                    QRect(QPoint(r.lefts[i], r.top), r.size);
        }
        for (const Single& s : kSingles)
            built[static_cast<std::size_t>(s.field)] = s.area;
        return built;
    }();
    return areas;
}

const std::array<QRect, 9>& WideAreas() {
    static const std::array<QRect, 9> areas = {{
        {384, 232, 145, 49}, // 1st 12
        {221, 232, 145, 49}, // 2nd 12
        {56, 232, 145, 49},  // 3rd 12
        {296, 296, 73, 57},  // black
        {216, 296, 73, 57},  // red
        {464, 296, 73, 57},  // 1-18
        {48, 296, 73, 57},   // 19-36
        {376, 296, 73, 57},  // even
        {136, 296, 73, 57},  // odd
    }};
    return areas;
}

int FieldAt(QPointF at) {
    const auto& areas = FieldAreas();
    for (int number = 0; number < rules::kNumbers; ++number) {
        const QPointF offset = at - QRectF(areas[static_cast<std::size_t>(number)]).center();
        if (QPointF::dotProduct(offset, offset) <= kDiscReach * kDiscReach)
            return number;
    }
    for (int field = rules::kFieldCount - 1; field >= 0; --field) {
        if (QRectF(areas[static_cast<std::size_t>(field)]).contains(at))
            return field;
    }
    if (QRectF(kZeroStrip).contains(at))
        return 0;
    for (std::size_t j = 0; j < WideAreas().size(); ++j) {
        if (QRectF(WideAreas()[j]).contains(at))
            return kWideAreaFirstField + static_cast<int>(j);
    }
    return -1;
}

const std::array<QRect, kBoardBoxes>& BoardBoxes() {
    static const std::array<QRect, kBoardBoxes> boxes = [] {
        std::array<QRect, kBoardBoxes> built{};
        built[0] = QRect(80, 3, 313, 20);
        for (int i = 1; i < kBoardEntries; ++i)
            built[static_cast<std::size_t>(i)] = QRect(56 + 24 * (i - 1), 3, 25, 18);
        built[kBoardEntries] = QRect(512, 3, 22, 18);
        built[21] = QRect(752, 8, 17, 18);
        built[22] = QRect(776, 8, 17, 18);
        return built;
    }();
    return boxes;
}

} // namespace table
