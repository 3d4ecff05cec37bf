// Compiled only to produce a shared precompiled header; holds nothing.
namespace qc_pch_owner_detail {
int unused = 0;
}
