#pragma once
// The choice of the expectation comparison dialog, handed to the main window: comparison
// type (0 sequential, 1 loop), sort order (0 descending, 1 ascending) and the allowed range of
// the difference; -1 in type and order means no choice. All zero when the program starts.
#include <QString>
#include <cstdint>

namespace expectfilter {

inline int32_t ExpectFilterType = 0;
inline int32_t ExpectFilterOrder = 0;
inline float ExpectFilterMin = 0;
inline float ExpectFilterMax = 0;

// The dialog opens: no choice yet.
void ResetChoice();
// An accept with the given type: false (and nothing changed) when the range text cannot be
// read; else the four values are set and "Corvel_FilterExp_Type" is saved.
bool AcceptChoice(const QString& rangeText, int32_t order, int32_t type);

}  // namespace expectfilter
