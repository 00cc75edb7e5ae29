/*
 * Reports the unset callbacks and null pointers of a struct as a list of positions, working out
 * the struct's shape at compile time. memberCount finds how many members there are by trying ever
 * longer brace initialisers. unsetHooks uses that number to pick a structured binding with as many
 * names, then passes the members in order to one check that tests or skips each and counts it.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

// Which members of a hooks struct (a plain aggregate of std::function and
// pointer members) are empty, by their place in the declaration (0 = the
// first). Found without naming the members, so a member added later is
// checked too. Members of other types are not looked at.

namespace hooks_detail {

// Stands in for an initialiser of whatever type a member wants, because its conversion operator
// deduces T from the member being initialised.
struct AnyMember {
    template <typename T>
    operator T() const;  // never defined: only asked whether it could be
};

// True when T can be brace-initialised from as many values as there are indexes. The indexes serve
// only to repeat AnyMember{}; their values are thrown away by the comma expression.
template <typename T, std::size_t... I>
constexpr bool fitsMembers(std::index_sequence<I...>) {
    // The requires expression makes an initialiser that does not compile yield false instead of an
    // error. Nothing in it is evaluated, so the conversion operator needs no body.
    return requires {
        T{((void)I, AnyMember{})...};
    };
}

// Counts upwards from n, trying one more initialiser each time. For a struct of three members, 1,
// 2 and 3 initialisers fit and 4 do not, so the recursion ends with n = 3.
template <typename T, std::size_t n = 0>
constexpr std::size_t memberCount() {
    // Aggregates also accept fewer initialisers than they have members, so one fit proves only a
    // lower bound; the first failure marks the count.
    if constexpr (fitsMembers<T>(std::make_index_sequence<n + 1>())) {
        return memberCount<T, n + 1>();
    } else {
        return n;
    }
}

// Tells std::function apart from other member types by partial specialisation. It matches the bare
// type only, so a const or reference type has to be stripped of those first.
template <typename T>
struct IsFunction : std::false_type {};
template <typename R, typename... A>
struct IsFunction<std::function<R(A...)>> : std::true_type {};

}  // namespace hooks_detail

// The positions come back in ascending order, and an empty result means that no member looked at
// was unset. Since the struct is read by const reference, the hooks are neither copied nor called.
template <typename Hooks>
std::vector<std::size_t> unsetHooks(const Hooks& hooks) {
    // Counting by brace initialisers relies on each value going to one member in turn, which a
    // type with its own constructors would not promise.
    static_assert(std::is_aggregate_v<Hooks>);
    constexpr std::size_t n = hooks_detail::memberCount<Hooks>();
    // Without this limit a struct of 33 members would match no branch below and return an empty
    // list, as if every hook were set.
    static_assert(n <= 32, "more members than unsetHooks can look at");
    std::vector<std::size_t> unset;
    // Place of the member being checked. It is shared by all the calls of check, so it is right
    // only while the members are passed in declaration order.
    std::size_t index = 0;
    const auto check = [&](const auto& member) {
        using M = std::remove_cvref_t<decltype(member)>;
        // Must be decided at compile time, since !member would not compile for a member such as a
        // std::string. M has lost its const and reference because is_pointer_v is false for a
        // reference to a pointer.
        if constexpr (hooks_detail::IsFunction<M>::value || std::is_pointer_v<M>) {
            // An empty std::function and a null pointer both test as false, so one condition
            // serves both.
            if (!member) {
                unset.push_back(index);
            }
        }
        // Counts skipped members too, so positions stay those of the declaration: an empty
        // function, an int and another empty function give 0 and 2.
        ++index;
    };
    // A fold over the comma operator runs its calls from left to right, which keeps index in step
    // with the members.
    const auto checkAll = [&](const auto&... members) { (check(members), ...); };
    // A structured binding cannot have zero names, so a struct without members gets an empty
    // branch and an empty result.
    if constexpr (n == 0) {
    } else if constexpr (n == 1) {
        // A binding must name exactly as many members as the struct has, so each size needs its
        // own branch. The if constexpr chain discards the other branches, which would not compile
        // for this Hooks. Binding by reference avoids copying the std::function members.
        const auto& [f0] = hooks;
        checkAll(f0);
    } else if constexpr (n == 2) {
        const auto& [f0, f1] = hooks;
        checkAll(f0, f1);
    } else if constexpr (n == 3) {
        const auto& [f0, f1, f2] = hooks;
        checkAll(f0, f1, f2);
    } else if constexpr (n == 4) {
        const auto& [f0, f1, f2, f3] = hooks;
        checkAll(f0, f1, f2, f3);
    } else if constexpr (n == 5) {
        const auto& [f0, f1, f2, f3, f4] = hooks;
        checkAll(f0, f1, f2, f3, f4);
    } else if constexpr (n == 6) {
        const auto& [f0, f1, f2, f3, f4, f5] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5);
    } else if constexpr (n == 7) {
        const auto& [f0, f1, f2, f3, f4, f5, f6] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6);
    } else if constexpr (n == 8) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7);
    } else if constexpr (n == 9) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8);
    } else if constexpr (n == 10) {
        // The names carry the positions: with ten members f0 is checked at index 0 and f9 at index
        // 9. The same order has to be kept in the binding and in the call.
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9);
    } else if constexpr (n == 11) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10);
    } else if constexpr (n == 12) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11);
    } else if constexpr (n == 13) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12);
    } else if constexpr (n == 14) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13);
    } else if constexpr (n == 15) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14);
    } else if constexpr (n == 16) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15);
    } else if constexpr (n == 17) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16);
    } else if constexpr (n == 18) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17);
    } else if constexpr (n == 19) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18);
    } else if constexpr (n == 20) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19);
    } else if constexpr (n == 21) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20] =
            hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20);
    } else if constexpr (n == 22) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20,
                     f21] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21);
    } else if constexpr (n == 23) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                     f22] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                 f22);
    } else if constexpr (n == 24) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                     f22, f23] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                 f22, f23);
    } else if constexpr (n == 25) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                     f22, f23, f24] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                 f22, f23, f24);
    } else if constexpr (n == 26) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                     f22, f23, f24, f25] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                 f22, f23, f24, f25);
    } else if constexpr (n == 27) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                     f22, f23, f24, f25, f26] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                 f22, f23, f24, f25, f26);
    } else if constexpr (n == 28) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                     f22, f23, f24, f25, f26, f27] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                 f22, f23, f24, f25, f26, f27);
    } else if constexpr (n == 29) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                     f22, f23, f24, f25, f26, f27, f28] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                 f22, f23, f24, f25, f26, f27, f28);
    } else if constexpr (n == 30) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                     f22, f23, f24, f25, f26, f27, f28, f29] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                 f22, f23, f24, f25, f26, f27, f28, f29);
    } else if constexpr (n == 31) {
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                     f22, f23, f24, f25, f26, f27, f28, f29, f30] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                 f22, f23, f24, f25, f26, f27, f28, f29, f30);
    } else if constexpr (n == 32) {
        // The largest size handled. A further branch has to go together with a higher limit in the
        // static_assert above, or it can never be reached.
        const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                     f22, f23, f24, f25, f26, f27, f28, f29, f30, f31] = hooks;
        checkAll(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
                 f22, f23, f24, f25, f26, f27, f28, f29, f30, f31);
    }
    return unset;
}
