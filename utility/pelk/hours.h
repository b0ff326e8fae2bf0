#pragma once
// Hours as texts: HHMM (start, stop and hours of an action), HHMMSS (inside
// stamps) and totals with six hour digits (HHHHHHMM, HHHHHHMMSS). Arithmetic
// is on real hours: 9.5 is nine hours and thirty minutes.
#include <string>
#include <string_view>

namespace pelk {

double HHMMToReal(std::string_view s);          // s: 4
double HHMMSSToReal(std::string_view s);        // s: 6
double TotalHHMMToReal(std::string_view s);     // s: 8
double TotalHHMMSSToReal(std::string_view s);   // s: 10
bool HourStringIsValid(std::string_view s);     // s: 4

// Real hours to texts. Minutes (or seconds) round to the nearest, a half to
// the even neighbour, and carry. Hours that the hour digits cannot hold (100
// and more for the two-digit forms, a million for the totals) raise the range
// error rather than give a cut text. A negative total is written with "-"
// in front of the text of its magnitude; a negative value given to a
// two-digit form raises the range error.
std::string RealToHHMM(double x);                          // 4
std::string RealToHHMMWithColon(double x);                 // 5
std::string TotalRealToHHMM(double x);                     // 8
std::string TotalRealToHHMMWithColon(double x);            // 9
std::string TotalRealToHHMMWithColonOrBlank(double x);     // 9
std::string RealToHHMMSS(double x);                        // 6
std::string RealToHHMMSSWithColon(double x);               // 8
std::string TotalRealToHHMMSS(double x);                   // 10
std::string TotalRealToHHMMSSWithColon(double x);          // 12
std::string TotalRealToHHMMSSWithColonOrBlank(double x);   // 12

double RoundHoursToMinute(double x);
void SumHHMM(std::string_view a, std::string_view b, std::string& result);
void DiffHHMM(std::string_view a, std::string_view b, std::string& result);
void SumHHMMSS(std::string_view a, std::string_view b, std::string& result);
void DiffHHMMSS(std::string_view a, std::string_view b, std::string& result);

}  // namespace pelk
