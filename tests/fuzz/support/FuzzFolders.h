// FuzzFolders: the scratch folders of one fuzzing process, made on first use and removed at
// exit. The content folder is the game's content with a small stand-in for every picture,
// sound and font that it names (the real ones are generated into a build tree, which a fuzz
// build does not have); the data folder is emptied before every input.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

class FuzzFolders {
public:
    static const std::string& Content();
    static const std::string& Data();
    // Removes everything in the data folder.
    static void ClearData();
    // The names of the files in the data folder, sorted.
    static std::vector<std::string> DataFiles();
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view text);

}  // namespace fuzz
