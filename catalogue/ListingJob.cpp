/*
 * Climbs the parent links from both jobs to the same depth, then to siblings, whose indexes
 * decide.
 */
#include "catalogue/ListingJob.h"

bool WalkReachesFirst(const CListingJob& a, const CListingJob& b) {
    const CListingJob* pa = &a;
    const CListingJob* pb = &b;
    if (pa == pb)
        return false;
    // An ancestor is reached before everything below it.
    while (pa->nDepth > pb->nDepth) {
        const CListingJob* up = pa->parent.get();
        if (up == pb)
            return false;
        pa = up;
    }
    while (pb->nDepth > pa->nDepth) {
        const CListingJob* up = pb->parent.get();
        if (up == pa)
            return true;
        pb = up;
    }
    // Two drive roots both have a null parent, so the climb ends there at the latest.
    while (pa->parent != pb->parent) {
        pa = pa->parent.get();
        pb = pb->parent.get();
    }
    return pa->nIndex < pb->nIndex;
}
