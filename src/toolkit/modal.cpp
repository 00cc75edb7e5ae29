/*
 * Keeps the installed modal group and a list of cancel callbacks, one for each live
 * ModalRegistration. A registration adds its entry when built and removes it by id when destroyed,
 * so the list's order is the order of opening.
 */
#include "toolkit/modal.h"

#include <utility>
#include <vector>

namespace {

ModalGroup* g_group = nullptr;

struct Entry {
    int id;
    std::function<void()> cancel;
};

std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

int g_nextId = 1;

}  // namespace

void InstallModalGroup(ModalGroup* group) {
    g_group = group;
}

ModalGroup* modalGroup() {
    return g_group;
}

bool BeginModalState() {
    return g_group != nullptr && g_group->BeginModal();
}

void EndModalState() {
    if (g_group != nullptr) {
        g_group->EndModal();
    }
}

ModalRegistration::ModalRegistration(std::function<void()> cancel) : m_id(g_nextId++) {
    entries().push_back({m_id, std::move(cancel)});
}

ModalRegistration::~ModalRegistration() {
    auto& list = entries();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->id == m_id) {
            list.erase(it);
            return;
        }
    }
}

int OpenModalCount() {
    return static_cast<int>(entries().size());
}

void CancelOpenModals() {
    // A cancel may open or close others: each is looked up again.
    std::vector<int> ids;
    for (const Entry& e : entries()) {
        ids.push_back(e.id);
    }
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        for (const Entry& e : entries()) {
            if (e.id == *it) {
                // A copy is called, because the callback may lead to its own entry being erased,
                // which would destroy the function while it runs. The break then leaves the
                // changed list without touching the iterator again.
                const std::function<void()> cancel = e.cancel;
                cancel();
                break;
            }
        }
    }
}
