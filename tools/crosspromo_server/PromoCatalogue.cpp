/*
 * Reads the games file once, checks every entry and loads the pictures it names, so that later
 * lookups need no disk. load() either returns a complete catalogue or throws; pick() and picture()
 * then only read it and report a miss by an empty result instead of an exception.
 */
#include "PromoCatalogue.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace crosspromo_server {

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot open");
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A missing key, a value that is not text and an empty text are all refused with the same message.
std::string text(const nlohmann::json& game, const char* key, const std::string& file) {
  auto it = game.find(key);
  if (it == game.end() || !it->is_string() || it->get<std::string>().empty())
    throw std::runtime_error(file + ": each game needs a text \"" + key + "\"");
  return it->get<std::string>();
}

}  // namespace

PromoCatalogue PromoCatalogue::load(const std::string& gamesFile) {
  nlohmann::json root;
  try {
    // The last two arguments make the parser throw on bad input and skip comments in the file.
    root = nlohmann::json::parse(readFile(gamesFile), nullptr, true, true);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(gamesFile + ": not valid JSON: " + e.what());
  }
  if (!root.is_object() || !root.contains("games") || !root["games"].is_array())
    throw std::runtime_error(gamesFile + ": expected an object with a list \"games\"");
  const std::filesystem::path pictures = std::filesystem::path(gamesFile).parent_path() / "pictures";
  PromoCatalogue c;
  for (const nlohmann::json& g : root["games"]) {
    if (!g.is_object()) throw std::runtime_error(gamesFile + ": each game is an object");
    PromoGame game{text(g, "pakagenname", gamesFile), text(g, "icon", gamesFile), text(g, "picture", gamesFile),
                   g.value("bit", 0)};
    for (const std::string& file : {game.icon, game.picture}) {
      // Checked before the name is joined to the pictures folder, so a slash or two dots never
      // reach the file read.
      if (file.find('/') != std::string::npos || file.find("..") != std::string::npos)
        throw std::runtime_error(gamesFile + ": picture \"" + file + "\" must be a plain file name");
      // A picture shared by several games is read once.
      if (!c.pictures_.count(file)) c.pictures_[file] = readFile(pictures / file);
    }
    c.games_.push_back(std::move(game));
  }
  return c;
}

// With games A, B and C, requester B and nth 2, the others are A and C, and 2 % 2 picks A. The
// empty list is handled first because the remainder by zero is undefined.
std::optional<PromoGame> PromoCatalogue::pick(const std::string& requester, std::size_t nth) const {
  std::vector<const PromoGame*> others;
  for (const PromoGame& g : games_)
    if (g.pakagenname != requester) others.push_back(&g);
  if (others.empty()) return std::nullopt;
  return *others[nth % others.size()];
}

// The pointer refers into the catalogue's own map and lives as long as that entry; null means an
// unknown name.
const std::string* PromoCatalogue::picture(const std::string& file) const {
  auto it = pictures_.find(file);
  return it == pictures_.end() ? nullptr : &it->second;
}

}  // namespace crosspromo_server
