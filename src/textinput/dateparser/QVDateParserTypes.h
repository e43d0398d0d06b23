// The numbers the date parser shares between its expression tables, its
// readings and its result building: expression type codes, the part kinds of
// a reading and the result types. The tables tag every pattern with a type
// code; the result building tests the high bits of date codes as families.
#pragma once

#include <QtGlobal>

namespace zinnor {

// How a matched time is to be read. The last two occur only in the tables:
// the time recognizer turns them into the readings they stand for.
enum QVDateParserTimeSuffixType : quint32 {
    QVDateParserTimeSuffixType12HAM = 0x10001,
    QVDateParserTimeSuffixType12HPM = 0x10002,
    QVDateParserTimeSuffixType24H = 0x20004,
    QVDateParserTimeSuffixTypeMilitary = 0x20008,
    QVDateParserTimeSuffixType24HOrMilitary = 0x2000c,
    QVDateParserTimeSuffixTypeNotSet = 0x30007,
};

// How a matched date is to be read. Family bits: 0x10000 day only, 0x20000 day
// and month (the weekday types too), 0x40000 with year (the relative day
// words too), 0x80000 full date with weekday. Y is a two-digit year, X a
// four-digit one.
enum QVDateParserDateType : quint32 {
    QVDateParserDateTypeD = 0x10001,
    QVDateParserDateTypeDM = 0x20000,
    QVDateParserDateTypeMD = 0x20001,
    QVDateParserDateTypeYDM = 0x40001,
    QVDateParserDateTypeDMY = 0x40002,
    QVDateParserDateTypeYMD = 0x40003,
    QVDateParserDateTypeMDY = 0x40004,
    QVDateParserDateTypeXDM = 0x40005,
    QVDateParserDateTypeDMX = 0x40006,
    QVDateParserDateTypeXMD = 0x40007,
    QVDateParserDateTypeMDX = 0x40008,
    QVDateParserDateTypeWDMY = 0x80001,
    QVDateParserDateTypeWMDY = 0x80002,
    QVDateParserDateTypeYMDW = 0x80003,
    QVDateParserDateTypeToday = 0x140001,
    QVDateParserDateTypeYesterday = 0x140002,
    QVDateParserDateTypeTomorrow = 0x140003,
    QVDateParserDateTypeWeekday = 0x220000,
    QVDateParserDateTypeNextWeekday = 0x220001,
    QVDateParserDateTypeLastWeekday = 0x220002,
    QVDateParserDateTypeThisWeekday = 0x220003,
    QVDateParserDateTypeWeekdayNextWeek = 0x220004,
    QVDateParserDateTypeWeekdayLastWeek = 0x220005,
};

inline constexpr quint32 QVDateParserDateFamilyDayOnly = 0x10000;
inline constexpr quint32 QVDateParserDateFamilyDayMonth = 0x20000;
inline constexpr quint32 QVDateParserDateFamilyWithYear = 0x40000;

enum QVDateParserDurationType : quint32 {
    QVDateParserDurationTypeWeeks = 0,
    QVDateParserDurationTypeDays = 1,
    QVDateParserDurationTypeHours = 2,
    QVDateParserDurationTypeMinutes = 3,
};

// The type code of a matched duration symbol ("-", "to", ...).
inline constexpr quint32 QVDateParserDurationSymbolType = 4;

// The parts of a result path, in a path string "t", "d", "drs", "trs" and "-".
enum QVDateParserState : int {
    QVDateParserStateTime = 0,
    QVDateParserStateDate = 1,
    QVDateParserStateDateRangeShortFormat = 2,
    QVDateParserStateTimeRangeShortFormat = 3,
    QVDateParserStateDurationSymbol = 4,
};

// What a reading that consumed the whole text stands for.
enum QVDateResultType : int {
    QVDateResultType_TimeRangeOnly = 0,
    QVDateResultType_DateRangeOnly = 1,
    QVDateResultType_TimeOnly = 2,
    QVDateResultType_TimeTime = 3,
    QVDateResultType_TimeTimeRange = 4,
    QVDateResultType_DateOnly = 5,
    QVDateResultType_DateTime = 6,
    QVDateResultType_DateTimeTime = 7,
    QVDateResultType_DateTimeTimeRange = 8,
    QVDateResultType_DateDate = 9,
    QVDateResultType_DateDateRange = 10,
    QVDateResultType_DateTimeDateTime = 11,
};

} // namespace zinnor
