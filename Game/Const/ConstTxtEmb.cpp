/*
 * Holds the four-language table of built-in texts and picks one text from it by row and machine. A
 * lookup goes from ConstTxtEmbGet or ConstTxtEmbGetWide to ConstTxtEmbFind, which checks the row
 * and asks ConstTxtEmbColumn for the language; the two getters differ just in which form of the
 * found text they hand out. The table is constant, and two compile-time checks tie its length and
 * order to the row numbers. No choice is cached here: the column is worked out again on each valid
 * lookup.
 */
#include "Game/Const/ConstTxtEmb.h"

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"

namespace {

// The columns, in the order of the text languages.
enum : uint32_t {
    // These values index the columns of a row and, for English, French and German, are also the
    // numbers that ConstGetUserLanguage answers. ConstTxtEmbColumn returns a language as a column
    // without converting it, so neither numbering can change alone.
    CONST_TXT_EMB_ENGLISH = 0,
    CONST_TXT_EMB_KOREAN  = 1,
    CONST_TXT_EMB_FRENCH  = 2,
    CONST_TXT_EMB_GERMAN  = 3,
    // The count, not a column: it sizes the array in each row, so a new language goes before it
    // and needs an argument in CONST_TXT_ROW as well. If the array grew and the macro did not,
    // aggregate initialization would fill the new column with null pointers without an error.
    CONST_TXT_EMB_COLUMNS = 4,
};

// The classes that have columns of their own here, compared with the answer of
// ConstGetCodePageClass. A machine of another class, such as one with a Japanese locale, reads
// English.
enum : uint32_t {
    CONST_CODE_PAGE_CLASS_WESTERN = 1,
    CONST_CODE_PAGE_CLASS_KOREAN  = 2,
};

// The same text twice, as pointers to string literals. Literals live as long as the program, so
// nothing here is owned or freed, and a pointer handed out stays valid after the locale changes.
struct ConstTxtEmbText {
    const char* utf8;
    const char16_t* wide;
};

// A row carries its own number although lookups go by position; the number is there for the
// compile-time order check, the one place that reads it.
struct ConstTxtEmbRow {
    uint32_t row;
    ConstTxtEmbText column[CONST_TXT_EMB_COLUMNS];
};

// One literal gives both forms of a text.
#define CONST_TXT(text) {text, u"" text}
// Each text may be several adjacent literals, as in the long rows: commas inside quotes do not
// split macro arguments, and the u"" that CONST_TXT puts in front makes the whole joined run
// UTF-16. The pieces must carry no prefix of their own, or one of the two forms would fail to
// compile. The 8-bit form is UTF-8 when the compiler's execution character set is.
#define CONST_TXT_ROW(row, en, ko, fr, de) {row, {CONST_TXT(en), CONST_TXT(ko), CONST_TXT(fr), CONST_TXT(de)}}
// For texts that read alike in the four languages: rows 27, 35, 38 and 52. Row 13 repeats "OK" in
// three columns but needs the full form for its Korean text.
#define CONST_TXT_SAME(row, text) CONST_TXT_ROW(row, text, text, text, text)

// The product's web site and its support page (the support pages of the
// other languages carry the language's suffix).
#define CONST_TXT_WEB_SITE "https://www.corvanth.com"
// Adjacent literals again: the site, this path and the ending given in row 39 become one string.
// The ending is left to the row because it differs by column, ".html" in English and "-fr.html" in
// French.
#define CONST_TXT_SUPPORT_PAGE CONST_TXT_WEB_SITE "/support/support"

// The position in this array is the id that callers pass, so a new row goes at the end, with
// TEXTEMBS raised, and moving a row would change its id. Texts with %u or %S are format strings: a
// translation needs the same conversions in the same order. In row 17 the three %u are the digits
// before and after the point, then the rate. An & marks a keyboard mnemonic, and each column picks
// its own letter: row 28 has L in English and Korean, E in French and C in German.
constexpr ConstTxtEmbRow s_textEmb[] = {
    CONST_TXT_ROW(0, "Vessari 2 is currently installed at this location:",
                  "Vessari 2가 현재 다음 위치에 설치되어 있습니다:",
                  "Vessari 2 est actuellement installé à cet emplacement :",
                  "Vessari 2 ist derzeit an diesem Ort installiert:"),
    CONST_TXT_ROW(1, "What would you like to do?", "무엇을 하시겠습니까?", "Que souhaitez-vous faire ?",
                  "Was möchten Sie tun?"),
    CONST_TXT_ROW(2, "Internet Cafe Setup", "PC방 설치", "Installation cybercafé", "Internetcafé-Installation"),
    CONST_TXT_ROW(3, "> Run Vessari 2 from its current location", "> 현재 위치에서 Vessari 2 실행",
                  "> Lancer Vessari 2 depuis son emplacement actuel",
                  "> Vessari 2 von seinem aktuellen Ort starten"),
    CONST_TXT_ROW(4, "> Reinstall Vessari 2 to its current location", "> 현재 위치에 Vessari 2 다시 설치",
                  "> Réinstaller Vessari 2 à son emplacement actuel",
                  "> Vessari 2 an seinem aktuellen Ort neu installieren"),
    CONST_TXT_ROW(5, "> Uninstall Vessari 2", "> Vessari 2 제거", "> Désinstaller Vessari 2",
                  "> Vessari 2 deinstallieren"),
    CONST_TXT_ROW(6, "> Patch Vessari 2", "> Vessari 2 패치", "> Mettre à jour Vessari 2",
                  "> Vessari 2 aktualisieren"),
    CONST_TXT_ROW(7, "Repairing data archive...", "데이터 아카이브 복구 중...",
                  "Réparation de l'archive de données...", "Datenarchiv wird repariert..."),
    CONST_TXT_ROW(8,
                  "Unable To Connect\n\nVessari 2 is unable to connect to the Corvanth network. Please verify "
                  "that your Internet connection is working, or try again in a few minutes.",
                  "연결할 수 없음\n\nVessari 2가 Corvanth 네트워크에 연결할 수 없습니다. 인터넷 연결이 "
                  "작동하는지 확인하시거나 몇 분 후에 다시 시도해 주십시오.",
                  "Connexion impossible\n\nVessari 2 ne parvient pas à se connecter au réseau Corvanth. "
                  "Vérifiez que votre connexion Internet fonctionne ou réessayez dans quelques minutes.",
                  "Verbindung nicht möglich\n\nVessari 2 kann keine Verbindung zum Corvanth-Netzwerk "
                  "herstellen. Bitte prüfen Sie, ob Ihre Internetverbindung funktioniert, oder versuchen Sie "
                  "es in einigen Minuten erneut."),
    CONST_TXT_ROW(9,
                  "Unable To Install\n\nThe installer could not write Vessari 2 to the specified directory. "
                  "Please check that you have administrative access, that you have permission to install "
                  "programs in the specified directory, and that there is sufficient space available on the "
                  "drive.",
                  "설치할 수 없음\n\n설치 프로그램이 지정한 디렉터리에 Vessari 2를 기록하지 못했습니다. "
                  "관리자 권한이 있는지, 지정한 디렉터리에 프로그램을 설치할 권한이 있는지, 드라이브에 "
                  "충분한 공간이 있는지 확인해 주십시오.",
                  "Installation impossible\n\nLe programme d'installation n'a pas pu écrire Vessari 2 dans "
                  "le répertoire indiqué. Vérifiez que vous disposez des droits d'administrateur, que vous "
                  "êtes autorisé à installer des programmes dans ce répertoire et que l'espace disponible "
                  "sur le disque est suffisant.",
                  "Installation nicht möglich\n\nDas Installationsprogramm konnte Vessari 2 nicht in das "
                  "angegebene Verzeichnis schreiben. Bitte prüfen Sie, ob Sie Administratorrechte haben, ob "
                  "Sie Programme in dem angegebenen Verzeichnis installieren dürfen und ob auf dem Laufwerk "
                  "genügend Speicherplatz frei ist."),
    CONST_TXT_ROW(10,
                  "Unable To Open Archive File\n\nVessari 2 is unable to access its archive file %S. Please "
                  "verify that this file is accessible and writeable, and that no other program is "
                  "currently using it.",
                  "아카이브 파일을 열 수 없음\n\nVessari 2가 아카이브 파일 %S에 접근할 수 없습니다. 이 "
                  "파일에 접근하고 쓸 수 있는지, 다른 프로그램이 이 파일을 사용하고 있지 않은지 확인해 "
                  "주십시오.",
                  "Impossible d'ouvrir le fichier d'archive\n\nVessari 2 ne parvient pas à accéder à son "
                  "fichier d'archive %S. Vérifiez que ce fichier est accessible en lecture et en écriture "
                  "et qu'aucun autre programme ne l'utilise.",
                  "Archivdatei kann nicht geöffnet werden\n\nVessari 2 kann nicht auf seine Archivdatei %S "
                  "zugreifen. Bitte prüfen Sie, ob diese Datei zugänglich und beschreibbar ist und ob kein "
                  "anderes Programm sie gerade verwendet."),
    CONST_TXT_ROW(11,
                  "Already Running\n\nVessari 2 is unable to start because another copy is already running "
                  "on this computer, or because the application has insufficient rights to successfully "
                  "detect whether another copy is already running on this computer.",
                  "이미 실행 중\n\n이 컴퓨터에서 다른 Vessari 2가 이미 실행 중이거나, 다른 복사본이 실행 "
                  "중인지 확인할 권한이 프로그램에 없어 Vessari 2를 시작할 수 없습니다.",
                  "Déjà en cours d'exécution\n\nVessari 2 ne peut pas démarrer car une autre copie est déjà "
                  "en cours d'exécution sur cet ordinateur, ou car l'application ne dispose pas des droits "
                  "suffisants pour le vérifier.",
                  "Läuft bereits\n\nVessari 2 kann nicht starten, weil auf diesem Computer bereits eine "
                  "andere Kopie läuft oder weil das Programm nicht die nötigen Rechte hat, um festzustellen, "
                  "ob bereits eine andere Kopie läuft."),
    CONST_TXT_ROW(12, "Change...", "변경...", "Modifier...", "Ändern..."),
    CONST_TXT_ROW(13, "OK", "확인", "OK", "OK"),
    CONST_TXT_ROW(14, "Connecting to Corvanth", "Corvanth에 연결 중", "Connexion à Corvanth",
                  "Verbindung mit Corvanth"),
    CONST_TXT_ROW(15, "Connecting to Corvanth...", "Corvanth에 연결 중...", "Connexion à Corvanth...",
                  "Verbindung mit Corvanth wird hergestellt..."),
    CONST_TXT_ROW(16, "Downloading...", "다운로드 중...", "Téléchargement...", "Download läuft..."),
    CONST_TXT_ROW(17, "Downloading %u.%uMB (%uKB/sec)", "다운로드 중 %u.%uMB (%uKB/초)",
                  "Téléchargement %u.%u Mo (%u Ko/s)", "Download %u.%u MB (%u KB/s)"),
    CONST_TXT_ROW(18, "Downloading %uKB (%uKB/sec)", "다운로드 중 %uKB (%uKB/초)",
                  "Téléchargement %u Ko (%u Ko/s)", "Download %u KB (%u KB/s)"),
    CONST_TXT_ROW(19, "Decompressing", "압축 해제 중", "Décompression", "Entpacken"),
    CONST_TXT_ROW(20, "Loading", "불러오는 중", "Chargement", "Laden"),
    CONST_TXT_ROW(21, "Download failed!", "다운로드 실패!", "Échec du téléchargement !",
                  "Download fehlgeschlagen!"),
    CONST_TXT_ROW(22, "%u file remaining", "남은 파일 %u개", "%u fichier restant", "%u Datei verbleibend"),
    CONST_TXT_ROW(23, "%u files remaining", "남은 파일 %u개", "%u fichiers restants",
                  "%u Dateien verbleibend"),
    CONST_TXT_ROW(24, "Installing data archive...", "데이터 아카이브 설치 중...",
                  "Installation de l'archive de données...", "Datenarchiv wird installiert..."),
    CONST_TXT_ROW(25, "Please insert disc %u.", "%u번 디스크를 넣어 주십시오.", "Veuillez insérer le disque %u.",
                  "Bitte legen Sie Datenträger %u ein."),
    CONST_TXT_ROW(26, "Disable virus scanner if you experience installation issues.",
                  "설치 중 문제가 발생하면 바이러스 검사 프로그램을 끄십시오.",
                  "Désactivez votre antivirus si vous rencontrez des problèmes d'installation.",
                  "Deaktivieren Sie Ihren Virenscanner, wenn bei der Installation Probleme auftreten."),
    CONST_TXT_SAME(27, "Vessari 2"),
    CONST_TXT_ROW(28, "&Location", "위치(&L)", "&Emplacement", "Spei&cherort"),
    CONST_TXT_ROW(29, "&Folders", "폴더(&F)", "&Dossiers", "&Ordner"),
    CONST_TXT_ROW(30, "Select installation folder", "설치 폴더 선택", "Sélectionnez le dossier d'installation",
                  "Installationsordner auswählen"),
    CONST_TXT_ROW(31, "Invalid folder name", "잘못된 폴더 이름", "Nom de dossier incorrect",
                  "Ungültiger Ordnername"),
    CONST_TXT_ROW(32, "Error: unable to create folder.", "오류: 폴더를 만들 수 없습니다.",
                  "Erreur : impossible de créer le dossier.", "Fehler: Der Ordner kann nicht erstellt werden."),
    CONST_TXT_ROW(33, "OK", "확인", "OK", "OK"),
    CONST_TXT_ROW(34, "Cancel", "취소", "Annuler", "Abbrechen"),
    CONST_TXT_SAME(35, "C:\\Program Files"),
    CONST_TXT_ROW(36, "Vessari 2 Web Site", "Vessari 2 웹 사이트", "Site Web de Vessari 2", "Vessari 2-Website"),
    CONST_TXT_ROW(37, "Vessari 2 Support Web Site", "Vessari 2 고객 지원 웹 사이트",
                  "Site Web d'assistance de Vessari 2", "Vessari 2-Support-Website"),
    CONST_TXT_SAME(38, CONST_TXT_WEB_SITE),
    CONST_TXT_ROW(39, CONST_TXT_SUPPORT_PAGE ".html", CONST_TXT_SUPPORT_PAGE "-kr.html",
                  CONST_TXT_SUPPORT_PAGE "-fr.html", CONST_TXT_SUPPORT_PAGE "-de.html"),
    CONST_TXT_ROW(40,
                  "The location you've chosen to install Vessari 2 is on a disk that doesn't have enough "
                  "free space.\n    Required:  25 GB\n    Available: %u MB\n\nPlease choose an alternate "
                  "location or free additional disk space to proceed with installation.",
                  "Vessari 2를 설치하려고 선택한 위치의 디스크에 여유 공간이 부족합니다.\n    필요:  25 GB\n"
                  "    사용 가능: %u MB\n\n설치를 계속하려면 다른 위치를 선택하거나 디스크 공간을 더 "
                  "확보해 주십시오.",
                  "L'emplacement choisi pour installer Vessari 2 se trouve sur un disque qui ne dispose pas "
                  "d'assez d'espace libre.\n    Requis :  25 Go\n    Disponible : %u Mo\n\nVeuillez choisir "
                  "un autre emplacement ou libérer de l'espace disque pour poursuivre l'installation.",
                  "Der für die Installation von Vessari 2 gewählte Ort liegt auf einem Datenträger mit zu "
                  "wenig freiem Speicherplatz.\n    Benötigt:  25 GB\n    Verfügbar: %u MB\n\nBitte wählen "
                  "Sie einen anderen Ort oder geben Sie Speicherplatz frei, um die Installation "
                  "fortzusetzen."),
    CONST_TXT_ROW(41, "Uninstall Successful", "제거 완료", "Désinstallation réussie",
                  "Deinstallation erfolgreich"),
    CONST_TXT_ROW(42, "&Send report to Corvanth", "Corvanth에 보고서 보내기(&S)",
                  "&Envoyer le rapport à Corvanth", "Bericht an Corvanth &senden"),
    CONST_TXT_ROW(43, "Don't send", "보내지 않음", "Ne pas envoyer", "Nicht senden"),
    CONST_TXT_ROW(44,
                  "A serious error has occurred that prevents the program from continuing to run; however, "
                  "your help can help prevent this error from occurring in the future by reporting the "
                  "error to Corvanth. Please press the send button to report this error.",
                  "심각한 오류가 발생하여 프로그램을 계속 실행할 수 없습니다. 이 오류를 Corvanth에 보고해 "
                  "주시면 앞으로 같은 오류가 발생하지 않도록 하는 데 도움이 됩니다. 보내기 버튼을 눌러 이 "
                  "오류를 보고해 주십시오.",
                  "Une erreur grave empêche le programme de continuer ; vous pouvez toutefois aider à éviter "
                  "qu'elle ne se reproduise en la signalant à Corvanth. Veuillez appuyer sur le bouton "
                  "d'envoi pour signaler cette erreur.",
                  "Ein schwerer Fehler ist aufgetreten, der die weitere Ausführung des Programms verhindert. "
                  "Sie können helfen, diesen Fehler künftig zu vermeiden, indem Sie ihn an Corvanth melden. "
                  "Bitte klicken Sie auf die Schaltfläche zum Senden, um diesen Fehler zu melden."),
    CONST_TXT_ROW(45,
                  "Your assistance in tracking this error is greatly appreciated, and your email address will "
                  "not be used for any purpose other than in relation to this error report.",
                  "오류 추적에 도움을 주셔서 진심으로 감사드립니다. 귀하의 이메일 주소는 이 오류 보고서와 "
                  "관련된 용도로만 사용됩니다.",
                  "Merci beaucoup de nous aider à suivre cette erreur ; votre adresse électronique ne sera "
                  "utilisée que dans le cadre de ce rapport d'erreur.",
                  "Vielen Dank für Ihre Hilfe bei der Verfolgung dieses Fehlers. Ihre E-Mail-Adresse wird "
                  "ausschließlich im Zusammenhang mit diesem Fehlerbericht verwendet."),
    CONST_TXT_ROW(46, "&Please enter any notes you think might be helpful to solving this problem.",
                  "이 문제 해결에 도움이 될 만한 내용을 입력해 주십시오(&P).",
                  "&Veuillez saisir toute remarque qui pourrait aider à résoudre ce problème.",
                  "&Bitte geben Sie Hinweise ein, die bei der Lösung dieses Problems helfen könnten."),
    CONST_TXT_ROW(47, "&Include email reply address", "회신용 이메일 주소 포함(&I)",
                  "&Inclure une adresse électronique de réponse", "E-Mail-Adresse für Antwort &angeben"),
    CONST_TXT_ROW(48, "Your error log has been sent to Corvanth. Your help is appreciated!",
                  "오류 기록을 Corvanth에 보냈습니다. 도와주셔서 감사합니다!",
                  "Votre journal d'erreurs a été envoyé à Corvanth. Merci de votre aide !",
                  "Ihr Fehlerprotokoll wurde an Corvanth gesendet. Vielen Dank für Ihre Hilfe!"),
    CONST_TXT_ROW(49, "An error prevented your email from being sent to Corvanth!",
                  "오류로 인해 이메일을 Corvanth에 보내지 못했습니다!",
                  "Une erreur a empêché l'envoi de votre courriel à Corvanth !",
                  "Ein Fehler hat das Senden Ihrer E-Mail an Corvanth verhindert!"),
    CONST_TXT_ROW(50, "Cancel send:%u", "보내기 취소:%u", "Annuler l'envoi :%u", "Senden abbrechen:%u"),
    CONST_TXT_ROW(51, "Sho&w details >>", "자세히 보기(&W) >>", "&Afficher les détails >>",
                  "&Details anzeigen >>"),
    CONST_TXT_SAME(52, "Vessari 2"),
    CONST_TXT_ROW(53, "Yes", "예", "Oui", "Ja"),
    CONST_TXT_ROW(54, "No", "아니요", "Non", "Nein"),
    CONST_TXT_ROW(55, "OK", "확인", "OK", "OK"),
    CONST_TXT_ROW(56, "Do you want to continue?", "계속하시겠습니까?", "Voulez-vous continuer ?",
                  "Möchten Sie fortfahren?"),
    CONST_TXT_ROW(57,
                  "Vessari 2 has detected that your System's Video Card is an unsupported hardware device. "
                  "Please be certain that your Video Card meets the minimum system requirements to play "
                  "Vessari 2 as intended.",
                  "Vessari 2가 시스템의 비디오 카드를 지원하지 않는 하드웨어 장치로 감지했습니다. Vessari "
                  "2를 원활하게 플레이하려면 비디오 카드가 최소 시스템 요구 사항을 충족하는지 확인해 "
                  "주십시오.",
                  "Vessari 2 a détecté que la carte graphique de votre système n'est pas prise en charge. "
                  "Assurez-vous que votre carte graphique répond à la configuration minimale requise pour "
                  "jouer à Vessari 2 dans de bonnes conditions.",
                  "Vessari 2 hat festgestellt, dass die Grafikkarte Ihres Systems nicht unterstützt wird. "
                  "Bitte stellen Sie sicher, dass Ihre Grafikkarte die Mindestanforderungen erfüllt, um "
                  "Vessari 2 wie vorgesehen zu spielen."),
    CONST_TXT_ROW(58,
                  "Vessari 2 has encountered an unrecoverable graphics driver error and must terminate.\n\n"
                  "Clicking on the URL below will open a web page with more information.",
                  "Vessari 2에서 복구할 수 없는 그래픽 드라이버 오류가 발생하여 종료해야 합니다.\n\n"
                  "아래 URL을 클릭하면 자세한 정보가 있는 웹 페이지가 열립니다.",
                  "Vessari 2 a rencontré une erreur irrécupérable du pilote graphique et doit s'arrêter.\n\n"
                  "Cliquez sur l'adresse ci-dessous pour ouvrir une page Web contenant plus d'informations.",
                  "In Vessari 2 ist ein nicht behebbarer Fehler des Grafiktreibers aufgetreten; das Programm "
                  "muss beendet werden.\n\nEin Klick auf die Adresse unten öffnet eine Webseite mit weiteren "
                  "Informationen."),
    CONST_TXT_ROW(59,
                  "Unable to initialize 3D output. Please verify that you have installed DirectX 8 and an "
                  "updated video driver.\n\nClick the URL below to open a web page with more information.",
                  "3D 출력을 초기화할 수 없습니다. DirectX 8과 최신 비디오 드라이버가 설치되어 있는지 "
                  "확인해 주십시오.\n\n아래 URL을 클릭하면 자세한 정보가 있는 웹 페이지가 열립니다.",
                  "Impossible d'initialiser l'affichage 3D. Vérifiez que DirectX 8 et un pilote vidéo à jour "
                  "sont installés.\n\nCliquez sur l'adresse ci-dessous pour ouvrir une page Web contenant "
                  "plus d'informations.",
                  "Die 3D-Ausgabe kann nicht gestartet werden. Bitte prüfen Sie, ob DirectX 8 und ein "
                  "aktueller Grafiktreiber installiert sind.\n\nKlicken Sie auf die Adresse unten, um eine "
                  "Webseite mit weiteren Informationen zu öffnen."),
    CONST_TXT_ROW(60,
                  "Unable to revert to previous video settings. Please verify that you have installed "
                  "DirectX 8 and an updated video driver.\n\nClick the URL below to open a web page with "
                  "more information.",
                  "이전 비디오 설정으로 되돌릴 수 없습니다. DirectX 8과 최신 비디오 드라이버가 설치되어 "
                  "있는지 확인해 주십시오.\n\n아래 URL을 클릭하면 자세한 정보가 있는 웹 페이지가 "
                  "열립니다.",
                  "Impossible de revenir aux paramètres vidéo précédents. Vérifiez que DirectX 8 et un "
                  "pilote vidéo à jour sont installés.\n\nCliquez sur l'adresse ci-dessous pour ouvrir une "
                  "page Web contenant plus d'informations.",
                  "Die vorherigen Grafikeinstellungen können nicht wiederhergestellt werden. Bitte prüfen "
                  "Sie, ob DirectX 8 und ein aktueller Grafiktreiber installiert sind.\n\nKlicken Sie auf die "
                  "Adresse unten, um eine Webseite mit weiteren Informationen zu öffnen."),
};

#undef CONST_TXT_SUPPORT_PAGE
#undef CONST_TXT_WEB_SITE
#undef CONST_TXT_SAME
#undef CONST_TXT_ROW
#undef CONST_TXT

// ConstTxtEmbFind checks its argument against TEXTEMBS, not against the array. With fewer rows
// than that, an id could pass the check and read past the end; with more, the extra rows could not
// be reached. The value 61 covers ids 0 to 60.
static_assert(arrsize(s_textEmb) == TEXTEMBS);

// The length check cannot see two rows swapped or one number given twice. If row 34 stood before
// row 33, position 33 would hold 34, the answer would be false and the build would stop, instead
// of a dialog showing "Cancel" for "OK".
constexpr bool ConstTxtEmbRowsInOrder() {
    for (uint32_t i = 0; i < arrsize(s_textEmb); ++i) {
        // Comparing with the index, rather than asking for rising numbers, also rules out gaps and
        // a first row other than 0. Together with the length check, each id from 0 to 60 then
        // appears exactly once.
        if (s_textEmb[i].row != i)
            return false;
    }
    return true;
}
// Evaluated by the compiler, which needs the table to be constexpr: the members of a merely const
// array of structures could not be read in a constant expression. The running program pays nothing
// for the loop.
static_assert(ConstTxtEmbRowsInOrder());

// The answer for a row out of range. Both pointers lead to empty texts, not null, so a caller can
// read the result as a C string without a null test. It has static storage because ConstTxtEmbFind
// returns a reference to it.
const ConstTxtEmbText s_textEmbNone = {"", u""};

// The Korean user is the one with the Korean code page whose language is
// neither French nor German (the user language is never Korean itself).
uint32_t ConstTxtEmbColumn() {
    // Code page and language are read separately, as the locale variables can set them apart: LANG
    // may name a Korean locale while LC_MESSAGES asks for French.
    const unsigned codePageClass = ConstGetCodePageClass();
    const uint32_t language = ConstGetUserLanguage();
    // Language 0 stands for whatever is neither German nor French, which is how a Korean locale
    // arrives here. For ko_KR the class is 2 and the language 0, giving column 1. With French
    // messages the language is 2, this test and the next both fail, and English is shown.
    if (codePageClass == CONST_CODE_PAGE_CLASS_KOREAN && language == CONST_TXT_EMB_ENGLISH)
        return CONST_TXT_EMB_KOREAN;
    // The accepted languages are named one by one, which keeps the returned value a valid index: a
    // language of 1, or of 4 and more, ends in English instead of a wrong or missing column. For
    // de_DE the class is 1 and the language 3, the German column. The two class tests exclude each
    // other, so their order does not matter.
    if (codePageClass == CONST_CODE_PAGE_CLASS_WESTERN &&
        (language == CONST_TXT_EMB_FRENCH || language == CONST_TXT_EMB_GERMAN))
        return language;
    // The common ending for English on a Western page, for classes without a column, and for
    // French or German on a page that is not Western.
    return CONST_TXT_EMB_ENGLISH;
}

// Shared by both getters, which keeps their range check and column rule the same. The reference
// leads to the table or to s_textEmbNone, and both last for the whole run.
const ConstTxtEmbText& ConstTxtEmbFind(uint32_t textEmb) {
    // An assertion may return, as the test with a catcher relies on, so it does not guard the
    // array access by itself.
    ASSERT(textEmb < TEXTEMBS);
    // This second check does. Row 61 fails it and yields s_textEmbNone without the column being
    // worked out; the id is unsigned, so a negative number converted on the way in is large and
    // fails too. Both branches are const lvalues of one type and so is the result; with differing
    // types a temporary copy would be returned by reference and dangle.
    return textEmb < TEXTEMBS ? s_textEmb[textEmb].column[ConstTxtEmbColumn()] : s_textEmbNone;
}

}  // namespace

// Adds nothing to the answer of ConstGetTextLanguage. ConstTxtEmbColumn goes through this function
// too, so a caller that asks for the language gets the number that the column choice works with.
uint32_t ConstGetUserLanguage() {
    return ConstGetTextLanguage();
}

// The text comes back unformatted: "%u files remaining" still holds its conversion, and the caller
// supplies the count. It is constant data, to be neither written nor freed, and can be kept; a
// call after a locale change may answer another pointer but leaves this one as it was.
const char* ConstTxtEmbGet(uint32_t textEmb) {
    return ConstTxtEmbFind(textEmb).utf8;
}

// Works out the column anew rather than reusing that of an earlier 8-bit call. The two forms of
// one row match in language as long as the locale does not change between the calls.
const char16_t* ConstTxtEmbGetWide(uint32_t textEmb) {
    return ConstTxtEmbFind(textEmb).wide;
}
