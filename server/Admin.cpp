#include "server/Admin.h"

#include "server/Printable.h"

namespace gameserver {

int runAdmin(Store& store, const std::string& command, const std::vector<std::string>& args,
             std::ostream& out, std::ostream& err) {
    if (command == "add-coupon") {
        if (args.empty()) {
            err << "add-coupon needs at least one code\n";
            return 2;
        }
        for (const auto& code : args) {
            if (code.empty() || code.size() > 64) {
                err << "a coupon code is 1 to 64 bytes\n";
                return 2;
            }
        }
        Transaction t(store.db());
        for (const auto& code : args)
            store.addCoupon(code, false);
        t.commit();
        out << "added " << args.size() << " coupon(s)\n";
        return 0;
    }
    if (command == "set-version") {
        if (args.size() != 1 || !isWholeNumber(args[0])) {
            err << "set-version needs one whole number\n";
            return 2;
        }
        store.setSetting("version", args[0]);
        out << "version " << args[0] << "\n";
        return 0;
    }
    if (command == "set-video") {
        if (args.size() != 1 || args[0].size() > 64) {
            err << "set-video needs one video id (\"\" for none)\n";
            return 2;
        }
        store.setSetting("youtube", args[0]);
        out << (args[0].empty() ? std::string("no video") : "video " + args[0]) << "\n";
        return 0;
    }
    if (command == "show-player") {
        if (args.size() != 1) {
            err << "show-player needs one login name\n";
            return 2;
        }
        auto uid = store.uidByName(args[0]);
        auto row = uid ? store.player(*uid) : std::nullopt;
        if (!row) {
            err << "no player named " << printable(args[0]) << "\n";
            return 1;
        }
        for (const auto& f : fields()) {
            auto it = row->find(f.key);
            if (it == row->end()) continue;
            // The bound device id identifies a device: show only whether there is one. What players
            // wrote reaches a terminal only escaped.
            std::string value = f.key == "uniqid" ? (it->second == "0" ? "none" : "bound") : it->second;
            out << f.key << ": " << printable(value) << "\n";
        }
        return 0;
    }
    return -1;
}

}  // namespace gameserver
