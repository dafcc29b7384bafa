// The output path: corvande.dat in the current directory holds the path of
// the world file; each world shows it, may change and store it at once, and
// creates the world file empty at it.
#pragma once

#include <string>

#include "console/text_file.h"

// The path of the world file, read afresh from corvande.dat for every world;
// an empty path names the standard output.
extern std::string outputPath;
// Created by configureOutputPath, written by writeWorldFile, closed by closeWorldFile.
extern TextFile worldFile;
// corvande.dat, open only inside configureOutputPath.
extern TextFile configFile;

// Reads the stored path, holds the path dialogue (storing a new path at
// once) and leaves worldFile created, empty and open for writing.
void configureOutputPath();

// Closes worldFile; buffered text is written out first.
void closeWorldFile();
