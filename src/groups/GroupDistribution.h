#pragma once
// The value that the distribution-based generators set for cMediaGroupA::DistZ.

namespace groups {

// The smallest share that DistZ leaves standing; 0 when the program starts. The run buttons of
// the distribution-based generator set it before they read any DistZ.
extern float DistZFloor;

}  // namespace groups
