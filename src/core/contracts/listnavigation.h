#pragma once

// The four navigation buttons of the company and cost-centre lists. Every move wraps:
// previous on the first entry goes to the last, next on the last to the first, and
// first (last) when already there goes to the other end.
namespace ListNavigation {

enum class Move { First, Previous, Next, Last };

// The index after a move; -1 for an empty list.
inline int step(int current, int count, Move move) {
    if (count <= 0)
        return -1;
    const int last = count - 1;
    switch (move) {
    case Move::First:
        return current == 0 ? last : 0;
    case Move::Previous:
        return current <= 0 ? last : current - 1;
    case Move::Next:
        return current >= last ? 0 : current + 1;
    case Move::Last:
        return current == last ? 0 : last;
    }
    return current;
}

} // namespace ListNavigation
