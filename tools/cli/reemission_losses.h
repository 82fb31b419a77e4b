// reemission_losses.h - why re-emission (S_EntAll) would not send an entity back as it is
// stored: the rules by which the output interface refuses or changes what it is given.
#pragma once

#include <string>  // the reason

class TJGdata;
struct TJwwEntNo;

namespace tovrek::cli {

// The reason, in words, that the entity of this index entry does not come back as the same
// kind; empty when it does (or when the entry names no stored record).
std::string reemissionLoss(const TJGdata& jg, const TJwwEntNo& entry);

// Why attribute bits of the entity do not come back; empty when all do.
std::string attributeLoss(const TJGdata& jg, const TJwwEntNo& entry);

}  // namespace tovrek::cli
