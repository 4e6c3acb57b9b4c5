// Keeps targets whose sources are all object libraries well-formed.
