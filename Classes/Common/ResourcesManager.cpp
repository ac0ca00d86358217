/*
 * Copies a fixed list of data files from the package into a folder under the writable path and
 * builds paths into that folder. initApp walks the list, copyFile reads one file and writes it
 * through a temporary name, and makedir comes in only when the first write of a file fails. A flag
 * in the settings, set after a run in which no copy failed, makes later calls of initApp return at
 * once. The object has no fields, so the state it works with is that flag and the files on disk.
 */
#include "Common/ResourcesManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/SharedInstance.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"

// The length is fixed by kDataFileCount: a name added without raising it does not compile, and
// raising it without adding a name leaves a null pointer that initApp would hand to copyFile.
const std::array<const char*, ResourcesManager::kDataFileCount> ResourcesManager::sDataFileList = {
    "csv/keyword.csv", "csv/tradeGoods.csv", "csv/pet_face.csv", "csv/PetSkill.csv",
    "csv/talent_huashan.csv", "csv/talent_riyue.csv", "csv/GameCopy.csv", "csv/equipBase_new.csv",
    "csv/eqQuality.csv", "csv/eqRefine.csv", "csv/player_level_up.csv", "csv/eqUpgrade.csv",
    "csv/eqEnhance_new.csv", "csv/baginfo.csv", "csv/equip_enhance.csv", "csv/equip_strengthen.csv",
    "csv/equip_trengthen.csv", "csv/equipbase.csv", "csv/MapInfo.csv", "csv/MapMonster.csv",
    "csv/MonsterBase.csv", "csv/name.csv", "csv/NPC_BaseInfo.csv", "csv/propbase.csv",
    "csv/role_player.csv", "csv/skill_system.csv", "csv/skill_upgrade.csv", "csv/task.csv",
    "csv/rtask.csv", "csv/yzqktask.csv", "csv/vip_award.csv", "csv/vip_info.csv",
    "csv/vip_privilege.csv", "csv/league_skill.csv", "csv/active_level_award.csv",
    "csv/active_load_award.csv", "csv/active_signIn_award.csv", "csv/active_online_award.csv",
    "csv/active_points_award.csv", "csv/rtask_award_option.csv", "csv/bill_map/area_map_tab.csv",
    "csv/bill_map/world_map_tab.csv", "csv/bill_map/roleinformation.csv",
    "csv/bill_map/NPC_tab.csv", "csv/bill_map/leaf_map_tbl.csv", "csv/bill_map/NPC.csv",
    "csv/honourGoods.csv", "csv/tupuGoods.csv", "csv/activity_award_response.csv",
    "csv/equipTipsBtn.csv", "csv/answer_activity_table.csv", "csv/active_unfinish_task.csv",
    "csv/treasure_map.csv", "csv/competive_award.csv", "csv/gang_donate_table.csv",
    "csv/equip_forge.csv", "csv/FirdtPayAward.csv", "csv/PayBase.csv", "csv/ShenShouBase.csv",
    "csv/ShenShouMonster.csv", "csv/ShenShouRule.csv", "csv/OfflinePractice.csv",
    "csv/function_open_table.csv", "csv/MigQianKunBase.csv", "csv/MigQianKunReward.csv",
    "csv/every_day_work_table.csv", "xml/strings.xml", "xml/fonts.xml", "xml/activitySys.xml",
};

namespace {
constexpr const char* kInitAppKey = "isInitApp";
// Ends in a slash because file names are appended to it directly.
constexpr const char* kDataFolder = "Resources/";
}  // namespace

ResourcesManager* ResourcesManager::sharedResoucesManager() {
    return eng::sharedInstanceSlot<ResourcesManager>().get();
}

void ResourcesManager::purgeSharedResourcesManager() {
    eng::sharedInstanceSlot<ResourcesManager>().reset();
}

// No separator is inserted, so writablePath() has to end in a slash: "/data/" and "csv/task.csv"
// give "/data/Resources/csv/task.csv".
std::string ResourcesManager::getAbsulotePath(std::string_view name) const {
    return eng::FileUtils::shared().writablePath() + kDataFolder + std::string(name);
}

std::vector<std::string> ResourcesManager::getResourcesDir() const {
    return {eng::FileUtils::shared().writablePath() + kDataFolder};
}

int ResourcesManager::mymkdir(const char* path) const { return mkdir(path, 0775); }

// Tries the whole path first, which is enough when only the last folder is missing. Otherwise it
// walks the path from the left: for "a/b/c" with only "a" present, it tries "a", then "a/b", then
// "a/b/c".
int ResourcesManager::makedir(const char* path) const {
    if (!path || !*path) return 0;
    std::string buffer(path);
    if (buffer.back() == '/') buffer.pop_back();
    if (mymkdir(buffer.c_str()) == 0) return 1;
    // Starting at 1 keeps the leading slash of an absolute path from giving an empty prefix, and
    // running up to size() itself makes the full path the last prefix tried.
    for (size_t i = 1; i <= buffer.size(); ++i) {
        if (i < buffer.size() && buffer[i] != '/' && buffer[i] != '\\') continue;
        std::string prefix = buffer.substr(0, i);
        // An existing folder is fine; only a missing parent stops the walk.
        if (mymkdir(prefix.c_str()) != 0 && errno == ENOENT) {
            eng::log("couldn't create directory %s\n", prefix.c_str());
            return 0;
        }
    }
    return 1;
}

// Reports success only when every byte was written, flushed, synced and renamed into place; on
// failure an older file at dest keeps its content.
bool ResourcesManager::writeThroughTemp(const std::string& dest, const std::vector<char>& data) {
    std::string temp = dest + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // The call stands before "&& ok" here and in the next two lines, so it runs even after an
    // earlier failure; the other way round, a short write would skip fclose and leak the handle.
    ok = std::fflush(f) == 0 && ok;
    // Syncing before the rename keeps dest from naming a file whose bytes have not yet reached the
    // disk.
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    // The destination is only ever replaced by a complete copy.
    ok = ok && std::rename(temp.c_str(), dest.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

bool ResourcesManager::copyFile(const std::string& destDir, const char* name) const {
    auto data = eng::FileUtils::shared().getFileData(name);
    if (!data || data->empty()) eng::log("copy %s failed due to NULL data ", name);
    // A missing or unreadable file fails the installation; an empty one is only skipped: it has
    // nothing to install, and counting it would keep every later start from reaching the login.
    if (!data) return false;
    if (data->empty()) return true;
    std::string dest = destDir + name;
    if (writeThroughTemp(dest, *data)) return true;
    // A missing folder shows itself by the failed write: the part before the last separator is
    // created and the write tried once more. The result of makedir is not needed, as the second
    // write decides. Later files for the same folder then succeed at the first try.
    size_t cut = dest.find_last_of("/\\");
    if (cut != std::string::npos) makedir(dest.substr(0, cut).c_str());
    if (writeThroughTemp(dest, *data)) return true;
    eng::log("copy %s failed writing %s", name, dest.c_str());
    return false;
}

int ResourcesManager::initApp() {
    eng::Settings& settings = eng::Settings::shared();
    if (settings.getBool(kInitAppKey, false)) return 1;
    std::string destDir = eng::FileUtils::shared().writablePath() + kDataFolder;
    std::vector<const char*> failed;
    // A failed file does not end the loop, so one run installs what it can and the log line below
    // names every file that failed.
    for (const char* name : sDataFileList) {
        eng::log("copying file: %s", name);
        if (!copyFile(destDir, name)) failed.push_back(name);
    }
    // Lookups remembered before the copy may point into the package.
    eng::FileUtils::shared().purgeCachedEntries();
    if (!failed.empty()) {
        std::string names;
        for (const char* name : failed) names += names.empty() ? name : std::string(", ") + name;
        eng::log("initApp: %zu of %zu data files not installed: %s", failed.size(),
                 sDataFileList.size(), names.c_str());
        return 0;
    }
    // Set last, after all copies: a run that is interrupted leaves the flag unset, and the next
    // one copies the whole list again over what is there.
    settings.setBool(kInitAppKey, true);
    return 1;
}
