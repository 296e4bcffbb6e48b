#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

// Where the back-reference chain of each value text read so far ends: the
// position of the plain value text it resolves to. A file whose named
// values each refer to the one before would otherwise walk its whole chain
// again for every value, which is quadratic in the chain's length.
class TValueTextIndex {
public:
    void Clear() { FEnd.clear(); }
    // The plain value text that the value text at pos resolves to; -1 when
    // no walk has passed pos yet.
    int64_t Find(int64_t pos) const;
    // Every position in passed resolves to the plain value text at end.
    void Note(const std::vector<int64_t>& passed, int64_t end);

private:
    std::unordered_map<int64_t, int64_t> FEnd;
};
