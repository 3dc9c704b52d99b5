#pragma once

namespace pk {

class Database;

// Recomputes the pinyin initials stored beside names (goods, clients, vendors) after the
// rule of pinyinInitials has changed, so that quick search finds old rows as it finds
// new ones. Writes only the rows whose initials differ, in one transaction.
void rebuildStoredInitials(Database &db);

} // namespace pk
