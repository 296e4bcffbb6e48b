#pragma once
// What poppler's tools say about a PDF file.
#include <string>
#include <utility>
#include <vector>

struct TPdfPageSize {
    double Width = 0; // points, as the page lies
    double Height = 0;
};

// Pages as pdfinfo reports them; empty when the file is no PDF.
std::vector<TPdfPageSize> PdfPageSizes(const std::string& path);
// The text of pages first..last (0: to the end) as pdftotext reads it, UTF-8.
std::string PdfText(const std::string& path, int first = 1, int last = 0);
// Width and height in pixels of every image in the PDF, as pdfimages lists them.
std::vector<std::pair<int, int>> PdfImageSizes(const std::string& path);
// The document title pdfinfo reports.
std::string PdfTitle(const std::string& path);
// Whether pdfinfo and pdftotext can be run.
bool PdfToolsPresent();
