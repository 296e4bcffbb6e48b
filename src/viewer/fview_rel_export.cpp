// Export of the open report to PDF.
#include "viewer/fview_rel.h"
#include "viewer/pdf_export_command.h"

void TfViewRel::sbtnExportPdfClick()
{
    FPdfExport->Run();
}
