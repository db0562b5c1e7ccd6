<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>PersistDialog</name>
    <message>
        <location filename="../window/persistdialog.cpp" line="+24"/>
        <location line="+48"/>
        <source>Keep changes</source>
        <translation>Änderungen behalten</translation>
    </message>
    <message>
        <location line="-45"/>
        <source>Keep changes made in the live system on this stick?</source>
        <translation>Im Live-System vorgenommene Änderungen auf diesem USB-Stick behalten?</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The stick has a partition for them, %1, labelled &quot;persistence&quot; (%2 MiB). It is used as it is; nothing on it is changed.</source>
        <translation>Der USB-Stick hat dafür eine Partition, %1, mit der Bezeichnung „persistence“ (%2 MiB). Sie wird verwendet, wie sie ist; darauf wird nichts verändert.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>This live system keeps its changes only on a partition of their own, which this stick does not have. Making one erases the stick: everything on it will be lost. Ostrakin then stops this install, prepares the stick with a FAT32 partition for the boot files and a partition of the size chosen here for the changes, and starts the install again.</source>
        <translation>Dieses Live-System behält seine Änderungen nur auf einer eigenen Partition, die dieser USB-Stick nicht hat. Um eine anzulegen, wird der USB-Stick gelöscht: Alles darauf geht verloren. Ostrakin bricht dann diese Installation ab, bereitet den USB-Stick mit einer FAT32-Partition für die Startdateien und einer Partition der hier gewählten Größe für die Änderungen vor und startet die Installation erneut.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The stick already holds the file %1 where the live system looks for its changes, but %2. Replace it with a new file of the size chosen here? What it holds is lost. With No, the live system does not keep its changes.</source>
        <translation>Der USB-Stick enthält bereits die Datei %1, in der das Live-System nach seinen Änderungen sucht, aber %2. Durch eine neue Datei der hier gewählten Größe ersetzen? Ihr Inhalt geht verloren. Mit „Nein“ behält das Live-System seine Änderungen nicht.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The stick already holds a file with the changes of an earlier live session (%1 MiB). It is kept as it is and used again.</source>
        <translation>Der USB-Stick enthält bereits eine Datei mit den Änderungen einer früheren Live-Sitzung (%1 MiB). Sie bleibt, wie sie ist, und wird wieder verwendet.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Files, settings and installed programs are then kept for the next start, in a file on the stick of the size chosen here.</source>
        <translation>Dateien, Einstellungen und installierte Programme bleiben dann für den nächsten Start erhalten, in einer Datei auf dem USB-Stick mit der hier gewählten Größe.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source> MiB</source>
        <translation> MiB</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Space for changes:</source>
        <translation>Platz für Änderungen:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Erase and prepare with room for changes</source>
        <translation>Löschen und mit Platz für Änderungen vorbereiten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Replace it</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>No</source>
        <translation>Nein</translation>
    </message>
</context>
<context>
    <name>PrepareDialog</name>
    <message>
        <location filename="../window/preparedialog.cpp" line="+26"/>
        <source>Erase and prepare %1?</source>
        <translation>%1 löschen und vorbereiten?</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Erase and prepare</source>
        <translation>Löschen und vorbereiten</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>no model name</source>
        <translation>kein Modellname</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>%1 (%2, %3) holds no FAT file system that Ostrakin can use.</source>
        <translation>%1 (%2, %3) enthält kein FAT-Dateisystem, das Ostrakin nutzen kann.</translation>
    </message>
    <message>
        <location line="-16"/>
        <source>It has no partitions.</source>
        <translation>Es hat keine Partitionen.</translation>
    </message>
    <message>
        <location line="-40"/>
        <source>Besides the FAT32 partition for the boot files, the stick gets a partition labelled &quot;persistence&quot; that keeps the changes made in the live system, of the size chosen here, at the end of the disk.</source>
        <translation>Neben der FAT32-Partition für die Startdateien erhält der USB-Stick am Ende des Laufwerks eine Partition mit der Bezeichnung „persistence“ und der hier gewählten Größe, die die im Live-System vorgenommenen Änderungen behält.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source> MiB</source>
        <translation> MiB</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Space for changes:</source>
        <translation>Platz für Änderungen:</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>It holds:</source>
        <translation>Es enthält:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>unknown file system</source>
        <translation>unbekanntes Dateisystem</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1: %2, no label</source>
        <translation>%1: %2, keine Bezeichnung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1: %2, label &quot;%3&quot;</source>
        <translation>%1: %2, Bezeichnung „%3“</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>, mounted at %1</source>
        <translation>, eingehängt unter %1</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Preparing erases everything on this disk: every partition and every file on it will be lost. It then gets a FAT32 partition for the boot files and a partition for the live system&apos;s changes.</source>
        <translation>Das Vorbereiten löscht alles auf diesem Laufwerk: Jede Partition und jede Datei darauf geht verloren. Danach erhält es eine FAT32-Partition für die Startdateien und eine Partition für die Änderungen des Live-Systems.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Preparing erases everything on this disk: every partition and every file on it will be lost. It then gets one FAT32 partition that fills the whole disk.</source>
        <translation>Das Vorbereiten löscht alles auf diesem Laufwerk: Jede Partition und jede Datei darauf geht verloren. Danach erhält es eine einzige FAT32-Partition, die das ganze Laufwerk füllt.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../system/command.cpp" line="+19"/>
        <source>could not be started: %1</source>
        <translation>konnte nicht gestartet werden: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>was stopped</source>
        <translation>wurde angehalten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>did not finish in time and was stopped</source>
        <translation>wurde nicht rechtzeitig fertig und angehalten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>crashed</source>
        <translation>ist abgestürzt</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>exit status %1</source>
        <translation>Exit-Status %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>exit status %1: %2</source>
        <translation>Exit-Status %1: %2</translation>
    </message>
    <message>
        <location filename="../system/messages.cpp" line="+33"/>
        <location line="+18"/>
        <source>Save Log</source>
        <translation>Protokoll speichern</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Textdateien (*.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Save Log...</source>
        <translation>Protokoll speichern...</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The log could not be saved to %1: %2</source>
        <translation>Das Protokoll konnte nicht unter %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>Saving the log</source>
        <translation>Speichern des Protokolls</translation>
    </message>
    <message>
        <location filename="../app/startup.cpp" line="+51"/>
        <source>Makes a computer start a Linux or BSD distribution without a CD: from a USB drive it prepares, or from an entry in the hard disk&apos;s boot menu.</source>
        <translation>Startet auf einem Computer eine Linux- oder BSD-Distribution ohne CD: von einem selbst vorbereiteten USB-Laufwerk oder über einen Eintrag im Startmenü der Festplatte.</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>%1: %2 Try &quot;%1 --help&quot;.</source>
        <translation>%1: %2 Siehe „%1 --help“.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: unexpected argument &quot;%2&quot;. Try &quot;%1 --help&quot;.</source>
        <translation>%1: unerwartetes Argument „%2“. Siehe „%1 --help“.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Ostrakin needs root; started as another user, it restarts itself through pkexec. See ostrakin(1).</source>
        <translation>Ostrakin benötigt Root-Rechte; von einem anderen Benutzer gestartet, startet es sich über pkexec neu. Siehe ostrakin(1).</translation>
    </message>
    <message>
        <source>Commands (as root, no display needed):
  %1 list [--json]
  %1 install (--distro NAME --version V | --iso FILE | --floppy FILE |
             --kernel FILE [--initrd FILE] [--options TEXT])
             (--drive NODE | --hard-disk) [--keep-changes SIZE] [--yes] [--json]
  %1 write IMAGE NODE [--yes] [--json]
  %1 uninstall [--yes]
Exit status of a command: 0 done, 1 failed, 2 wrong command line, 3 refused by a check, 4 stopped.</source>
        <translation type="vanished">Befehle (als root, keine Anzeige nötig):
  %1 list [--json]
  %1 install (--distro NAME --version V | --iso DATEI | --floppy DATEI |
             --kernel DATEI [--initrd DATEI] [--options TEXT])
             (--drive GERÄT | --hard-disk) [--keep-changes GRÖSSE] [--yes] [--json]
  %1 write ABBILD GERÄT [--yes] [--json]
  %1 uninstall [--yes]
Exit-Status eines Befehls: 0 erledigt, 1 fehlgeschlagen, 2 falsche Befehlszeile, 3 von einer Prüfung abgelehnt, 4 abgebrochen.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Commands (as root, no display needed):
  %1 list [--json]
  %1 install (--distro NAME --version V | --iso FILE | --floppy FILE |
             --kernel FILE [--initrd FILE] [--options TEXT])
             (--drive NODE | --hard-disk) [--keep-changes SIZE] [--yes] [--json]
  %1 install --iso FILE --keep-whole --drive NODE [--yes] [--json]
  %1 list --images NODE [--json]
  %1 remove-image NAME --drive NODE [--yes] [--json]
  %1 write IMAGE NODE [--yes] [--json]
  %1 uninstall [--yes]
Exit status of a command: 0 done, 1 failed, 2 wrong command line, 3 refused by a check, 4 stopped.</source>
        <translation>Befehle (als root, keine Anzeige nötig):
  %1 list [--json]
  %1 install (--distro NAME --version V | --iso DATEI | --floppy DATEI |
             --kernel DATEI [--initrd DATEI] [--options TEXT])
             (--drive GERÄT | --hard-disk) [--keep-changes GRÖSSE] [--yes] [--json]
  %1 install --iso DATEI --keep-whole --drive GERÄT [--yes] [--json]
  %1 list --images GERÄT [--json]
  %1 remove-image NAME --drive GERÄT [--yes] [--json]
  %1 write ABBILD GERÄT [--yes] [--json]
  %1 uninstall [--yes]
Exit-Status eines Befehls: 0 erledigt, 1 fehlgeschlagen, 2 falsche Befehlszeile, 3 von einer Prüfung abgelehnt, 4 abgebrochen.</translation>
    </message>
    <message>
        <location line="+130"/>
        <source>%1 could not be started.</source>
        <translation>%1 konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 ended with status 126: the authentication was dismissed or refused.</source>
        <translation>%1 endete mit Status 126: Die Authentifizierung wurde abgebrochen oder abgelehnt.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 ended with status 127: no authentication agent is running, or the authentication failed.</source>
        <translation>%1 endete mit Status 127: Es läuft kein Authentifizierungsagent, oder die Authentifizierung ist fehlgeschlagen.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>could not become root: %1</source>
        <translation>konnte keine Root-Rechte erhalten: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Could not become root</source>
        <translation>Keine Root-Rechte erhalten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ostrakin needs root to write boot code and disks, and asked for it through %1.
%2
Start Ostrakin again and give the password of an administrator when asked; where no authentication agent runs, start it with sudo.</source>
        <translation>Ostrakin benötigt Root-Rechte, um Startcode und Laufwerke zu schreiben, und hat sie über %1 angefordert.
%2
Starten Sie Ostrakin erneut und geben Sie bei der Abfrage das Passwort eines Administrators ein; wo kein Authentifizierungsagent läuft, starten Sie es mit sudo.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>must be run as root, and neither pkexec nor run0 was found; run &quot;sudo %1&quot;.</source>
        <translation>muss mit Root-Rechten laufen, und weder pkexec noch run0 wurde gefunden; führen Sie „sudo %1“ aus.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Must run as root</source>
        <translation>Root-Rechte erforderlich</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Ostrakin must be run as root. Close it, and re-run using either:&lt;br/&gt;&lt;b&gt;sudo %1&lt;/b&gt;&lt;br/&gt;or:&lt;br/&gt;&lt;b&gt;su -c &apos;%1&apos;&lt;/b&gt;</source>
        <translation>Ostrakin muss mit Root-Rechten laufen. Schließen Sie es und starten Sie es erneut mit:&lt;br/&gt;&lt;b&gt;sudo %1&lt;/b&gt;&lt;br/&gt;oder:&lt;br/&gt;&lt;b&gt;su -c &apos;%1&apos;&lt;/b&gt;</translation>
    </message>
    <message>
        <location filename="../system/locate.cpp" line="+22"/>
        <source>%1 not found</source>
        <translation>%1 nicht gefunden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 not found. This is required for %2 install mode.
Install the &quot;%3&quot; package or your distribution&apos;s equivalent.</source>
        <translation>%1 wurde nicht gefunden. Es wird für diese Installationsart benötigt: %2.
Installieren Sie das Paket „%3“ oder das entsprechende Paket Ihrer Distribution.</translation>
    </message>
    <message>
        <location filename="../window/startchecks.cpp" line="+84"/>
        <location line="+80"/>
        <source>Insert a USB flash drive</source>
        <translation>USB-Stick einstecken</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>Choose the USB drive to install onto in the drive list.</source>
        <translation>Wählen Sie in der Laufwerksliste das USB-Laufwerk, auf das installiert werden soll.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>No USB flash drives were found. If you have already inserted a USB drive, try reformatting it as FAT32.</source>
        <translation>Es wurde kein USB-Stick gefunden. Wenn Sie bereits einen USB-Stick eingesteckt haben, formatieren Sie ihn mit FAT32 neu.</translation>
    </message>
    <message>
        <location line="-36"/>
        <source>%1 is not a USB drive</source>
        <translation>%1 ist kein USB-Laufwerk</translation>
    </message>
    <message>
        <source>%1 not mounted</source>
        <translation type="vanished">%1 ist nicht eingehängt</translation>
    </message>
    <message>
        <source>You must first mount the USB drive %1 to a mountpoint. Most distributions will do this automatically after you remove and reinsert the USB drive.</source>
        <translation type="vanished">Sie müssen den USB-Stick %1 zuerst an einem Einhängepunkt einhängen. Die meisten Distributionen tun das von selbst, wenn Sie den USB-Stick abziehen und wieder einstecken.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 is on the system disk</source>
        <translation>%1 liegt auf der Systemfestplatte</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The partition %1 lies on the disk that holds the running system. Ostrakin will not install there, because it would overwrite that disk&apos;s boot code. Choose a partition on a USB flash drive.</source>
        <translation>Die Partition %1 liegt auf der Festplatte des laufenden Systems. Ostrakin installiert dort nicht, weil es den Startcode dieser Festplatte überschreiben würde. Wählen Sie eine Partition auf einem USB-Stick.</translation>
    </message>
    <message>
        <location line="-35"/>
        <source>Select a distro</source>
        <translation>Distribution wählen</translation>
    </message>
    <message>
        <location line="-55"/>
        <source>Looking for drives</source>
        <translation>Laufwerke werden gesucht</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ostrakin is still looking for USB drives and for the tools it needs. Wait until the drive list is shown, then press OK again.</source>
        <translation>Ostrakin sucht noch nach USB-Laufwerken und den benötigten Werkzeugen. Warten Sie, bis die Liste der Laufwerke angezeigt wird, und drücken Sie dann erneut OK.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1 cannot be used</source>
        <translation>%1 kann nicht verwendet werden</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+6"/>
        <location line="+74"/>
        <source>Choose a USB drive</source>
        <translation>USB-Laufwerk wählen</translation>
    </message>
    <message>
        <location filename="../catalogue/engine_catalogue.cpp" line="+31"/>
        <location filename="../window/startchecks.cpp" line="-79"/>
        <source>An image is written whole only to a USB drive. Choose &quot;USB Drive&quot; as the type, then the stick.</source>
        <translation>Ein Abbild wird nur auf ein USB-Laufwerk als Ganzes geschrieben. Wählen Sie als Typ „USB-Laufwerk“ und dann den USB-Stick.</translation>
    </message>
    <message>
        <location filename="../window/startchecks.cpp" line="+12"/>
        <source>No USB flash drives were found. Insert the stick the image is to be written to.</source>
        <translation>Es wurde kein USB-Stick gefunden. Stecken Sie den USB-Stick ein, auf den das Abbild geschrieben werden soll.</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>You must select a distribution to load.</source>
        <translation>Sie müssen eine Distribution zum Laden wählen.</translation>
    </message>
    <message>
        <location line="-15"/>
        <location line="+19"/>
        <source>Select a disk image file</source>
        <translation>Abbilddatei wählen</translation>
    </message>
    <message>
        <location line="-30"/>
        <source>Choose the stick the image is to be written to in the drive list.</source>
        <translation>Wählen Sie in der Laufwerksliste den USB-Stick, auf den das Abbild geschrieben werden soll.</translation>
    </message>
    <message>
        <location line="+12"/>
        <location line="+19"/>
        <source>You must select a disk image file to load.</source>
        <translation>Sie müssen eine Abbilddatei zum Laden wählen.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Select a kernel and/or initrd file</source>
        <translation>Kernel- und/oder Initrd-Datei wählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>You must select a kernel and/or initrd file to load.</source>
        <translation>Sie müssen eine Kernel- und/oder Initrd-Datei zum Laden wählen.</translation>
    </message>
    <message>
        <location filename="../app/uninstall.cpp" line="+15"/>
        <location filename="../download/failure.cpp" line="+22"/>
        <location filename="../install/uninstaller.cpp" line="+155"/>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Ostrakin has been uninstalled.</source>
        <translation>Ostrakin wurde entfernt.</translation>
    </message>
    <message>
        <location filename="../app/cli.cpp" line="+241"/>
        <location filename="../app/uninstall.cpp" line="+3"/>
        <source>These could not be removed:
%1</source>
        <translation>Folgendes konnte nicht entfernt werden:
%1</translation>
    </message>
    <message>
        <location filename="../app/uninstall.cpp" line="+3"/>
        <source>Uninstallation Complete</source>
        <translation>Entfernen abgeschlossen</translation>
    </message>
    <message>
        <location filename="../app/cli.cpp" line="-13"/>
        <location filename="../app/uninstall.cpp" line="+22"/>
        <source>Ostrakin Uninstaller</source>
        <translation>Ostrakin entfernen</translation>
    </message>
    <message>
        <location filename="../app/uninstall.cpp" line="-11"/>
        <source>An earlier install of Ostrakin did not finish: it was stopped before it was complete, and some of its files may still be on this computer. Remove them?</source>
        <translation>Eine frühere Installation von Ostrakin wurde nicht abgeschlossen: Sie wurde abgebrochen, bevor sie vollständig war, und einige ihrer Dateien könnten noch auf diesem Computer sein. Diese Dateien entfernen?</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Ostrakin is currently installed. Remove the existing version?</source>
        <translation>Ostrakin ist derzeit installiert. Die vorhandene Version entfernen?</translation>
    </message>
    <message>
        <location filename="../catalogue/recipes.cpp" line="+348"/>
        <source>
*IMPORTANT* After rebooting, ignore any error messages and select back if prompted for a CD, then go to the main menu, select the &apos;Start Installation&apos; option, choose &apos;Network&apos; as the source, choose &apos;HTTP&apos; as the protocol, enter &apos;%1&apos; when prompted for a server, and enter &apos;%2&apos; when asked for the folder.</source>
        <translation>
*WICHTIG* Ignorieren Sie nach dem Neustart alle Fehlermeldungen und wählen Sie „Zurück“, wenn nach einer CD gefragt wird. Gehen Sie dann ins Hauptmenü, wählen Sie „Start Installation“, als Quelle „Network“ und als Protokoll „HTTP“. Geben Sie als Server „%1“ und als Ordner „%2“ ein.</translation>
    </message>
    <message>
        <location filename="../download/progress.cpp" line="+22"/>
        <source>&lt;b&gt;Downloaded:&lt;/b&gt; %1 of %2 bytes</source>
        <translation>&lt;b&gt;Heruntergeladen:&lt;/b&gt; %1 von %2 Bytes</translation>
    </message>
    <message>
        <location filename="../unpack/manifest.cpp" line="+61"/>
        <source>Writing the list of installed files</source>
        <translation>Schreiben der Liste der installierten Dateien</translation>
    </message>
    <message>
        <location filename="../unpack/engine_unpack.cpp" line="+157"/>
        <source>Extracting files, please wait...</source>
        <translation>Dateien werden entpackt, bitte warten...</translation>
    </message>
    <message>
        <location filename="../window/progresspage.cpp" line="+183"/>
        <source>&lt;b&gt;Archive:&lt;/b&gt; %1</source>
        <translation>&lt;b&gt;Archiv:&lt;/b&gt; %1</translation>
    </message>
    <message>
        <source>&lt;b&gt;Source:&lt;/b&gt;</source>
        <translation type="vanished">&lt;b&gt;Quelle:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Destination:&lt;/b&gt;</source>
        <translation type="vanished">&lt;b&gt;Ziel:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Extracted:&lt;/b&gt; 0 of %1 files</source>
        <translation type="vanished">&lt;b&gt;Entpackt:&lt;/b&gt; 0 von %1 Dateien</translation>
    </message>
    <message>
        <source>&lt;b&gt;Source:&lt;/b&gt; %1 (%2)</source>
        <translation type="vanished">&lt;b&gt;Quelle:&lt;/b&gt; %1 (%2)</translation>
    </message>
    <message>
        <location filename="../install/persiststeps.cpp" line="+90"/>
        <source>The live system does not keep its changes: the file %1 on the stick is left as it is (%2).</source>
        <translation>Das Live-System behält seine Änderungen nicht: Die Datei %1 auf dem USB-Stick bleibt, wie sie ist (%2).</translation>
    </message>
    <message>
        <location line="+64"/>
        <source>The live system keeps its changes only on a partition of their own, which %1 does not have; prepare the stick with room for changes in Ostrakin&apos;s window to keep them.</source>
        <translation>Das Live-System behält seine Änderungen nur auf einer eigenen Partition, die %1 nicht hat; bereiten Sie den USB-Stick im Fenster von Ostrakin mit Platz für Änderungen vor, um sie zu behalten.</translation>
    </message>
    <message>
        <location line="+48"/>
        <source>Writing the file for the live system&apos;s changes</source>
        <translation>Schreiben der Datei für die Änderungen des Live-Systems</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>mkfs.ext4 was not found.</source>
        <translation>mkfs.ext4 wurde nicht gefunden.</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Writing the file for the live system&apos;s changes (%1 MiB), please wait...</source>
        <translation>Die Datei für die Änderungen des Live-Systems wird geschrieben (%1 MiB), bitte warten...</translation>
    </message>
    <message>
        <source>&lt;b&gt;Destination:&lt;/b&gt; %1%2</source>
        <translation type="vanished">&lt;b&gt;Ziel:&lt;/b&gt; %1%2</translation>
    </message>
    <message>
        <location filename="../window/progresspage.cpp" line="+8"/>
        <source>&lt;b&gt;Extracted:&lt;/b&gt; %1 of %2 files</source>
        <translation>&lt;b&gt;Entpackt:&lt;/b&gt; %1 von %2 Dateien</translation>
    </message>
    <message>
        <location filename="../unpack/engine_unpack.cpp" line="+54"/>
        <location line="+203"/>
        <location line="+145"/>
        <source>Finding the kernel</source>
        <translation>Suchen des Kernels</translation>
    </message>
    <message>
        <location line="-347"/>
        <source>The disk image holds no Linux kernel.</source>
        <translation>Das Abbild enthält keinen Linux-Kernel.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Finding the initrd</source>
        <translation>Suchen der Initrd</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The disk image holds no initrd.</source>
        <translation>Das Abbild enthält keine Initrd.</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>Checking the free space on the target</source>
        <translation>Prüfen des freien Platzes auf dem Ziel</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>The image needs %1 MiB on %2, but only %3 MiB are free there.</source>
        <translation>Das Abbild benötigt %1 MiB auf %2, dort sind aber nur %3 MiB frei.</translation>
    </message>
    <message numerus="yes">
        <location line="+16"/>
        <location filename="../unpack/nameclashes.cpp" line="+18"/>
        <source> and %n more</source>
        <translation>
            <numerusform> und %n weitere</numerusform>
            <numerusform> und %n weitere</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../unpack/nameclashes.cpp" line="+80"/>
        <source>%n file(s) of the image were left out because they have the names of Ostrakin&apos;s own files on the target: %1</source>
        <translation>
            <numerusform>%n Datei des Abbilds wurde ausgelassen, weil sie den Namen einer eigenen Datei von Ostrakin auf dem Ziel trägt: %1</numerusform>
            <numerusform>%n Dateien des Abbilds wurden ausgelassen, weil sie die Namen eigener Dateien von Ostrakin auf dem Ziel tragen: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+7"/>
        <source>%n file(s) of the image were left out because their names differ from another of its files only in letter case, which the target does not tell apart: %1</source>
        <translation>
            <numerusform>%n Datei des Abbilds wurde ausgelassen, weil sich ihr Name von dem einer anderen Datei des Abbilds nur in der Groß- und Kleinschreibung unterscheidet, die das Ziel nicht auseinanderhält: %1</numerusform>
            <numerusform>%n Dateien des Abbilds wurden ausgelassen, weil sich ihre Namen von denen anderer Dateien des Abbilds nur in der Groß- und Kleinschreibung unterscheiden, die das Ziel nicht auseinanderhält: %1</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../unpack/engine_unpack.cpp" line="+88"/>
        <location line="+145"/>
        <source>The disk image %1 holds no Linux kernel.</source>
        <translation>Das Abbild %1 enthält keinen Linux-Kernel.</translation>
    </message>
    <message>
        <location line="-114"/>
        <source>kernel options of the image&apos;s boot configuration</source>
        <translation>Kerneloptionen der Startkonfiguration des Abbilds</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reading the image&apos;s boot configuration</source>
        <translation>Lesen der Startkonfiguration des Abbilds</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Keeping the live system&apos;s changes</source>
        <translation>Behalten der Änderungen des Live-Systems</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The stick is to be prepared with room for changes first.</source>
        <translation>Der USB-Stick muss zuerst mit Platz für Änderungen vorbereitet werden.</translation>
    </message>
    <message numerus="yes">
        <location line="+59"/>
        <source>%n file(s) of the image were already on the target and were left as they are: %1</source>
        <translation>
            <numerusform>%n Datei des Abbilds war bereits auf dem Ziel und wurde belassen, wie sie ist: %1</numerusform>
            <numerusform>%n Dateien des Abbilds waren bereits auf dem Ziel und wurden belassen, wie sie sind: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>%n file(s) of the image have names the target cannot hold and were left out: %1</source>
        <translation>
            <numerusform>%n Datei des Abbilds hat einen Namen, den das Ziel nicht aufnehmen kann, und wurde ausgelassen: %1</numerusform>
            <numerusform>%n Dateien des Abbilds haben Namen, die das Ziel nicht aufnehmen kann, und wurden ausgelassen: %1</numerusform>
        </translation>
    </message>
    <message>
        <location line="+116"/>
        <source>Joining the initrds into %1</source>
        <translation>Zusammenfügen der Initrds zu %1</translation>
    </message>
    <message>
        <location filename="../unpack/sevenzip.cpp" line="+110"/>
        <source>Reading the disk image</source>
        <translation>Lesen des Abbilds</translation>
    </message>
    <message>
        <location filename="../install/fileops.cpp" line="+243"/>
        <location filename="../install/stickcheck.cpp" line="+201"/>
        <location line="+32"/>
        <location line="+171"/>
        <location filename="../unpack/sevenzip.cpp" line="+14"/>
        <location line="+32"/>
        <location line="+275"/>
        <source>The install was stopped.</source>
        <translation>Die Installation wurde abgebrochen.</translation>
    </message>
    <message>
        <location filename="../unpack/sevenzip.cpp" line="-303"/>
        <source>7z cannot read the disk image %1 (%2).</source>
        <translation>7z kann das Abbild %1 nicht lesen (%2).</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Copying %1 from the disk image</source>
        <translation>Kopieren von %1 aus dem Abbild</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+34"/>
        <source>%1 is already there.</source>
        <translation>%1 ist bereits vorhanden.</translation>
    </message>
    <message>
        <location line="-32"/>
        <source>The name %1 is not safe to write.</source>
        <translation>Der Name %1 kann nicht gefahrlos geschrieben werden.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>The disk is full.</source>
        <translation>Der Datenträger ist voll.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Copying %1 to %2</source>
        <translation>%1 wird nach %2 kopiert</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Unpacking the disk image</source>
        <translation>Entpacken des Abbilds</translation>
    </message>
    <message>
        <location line="+244"/>
        <source>The disk image %1 changed while it was unpacked: it holds %2, which it did not hold when it was read.</source>
        <translation>Das Abbild %1 hat sich beim Entpacken verändert: Es enthält %2, was es beim Lesen nicht enthielt.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>7z %1 before it had unpacked every file.</source>
        <translation>7z %1, bevor es alle Dateien entpackt hatte.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The target %1 is full.</source>
        <translation>Das Ziel %1 ist voll.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>A file of the image is larger than the target %1 takes in one file.</source>
        <translation>Eine Datei des Abbilds ist größer, als das Ziel %1 in einer Datei aufnehmen kann.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 is larger than the target %2 takes in one file.</source>
        <translation>%1 ist größer, als das Ziel %2 in einer Datei aufnehmen kann.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Writing to the target %1 failed (%2); the target may be full.</source>
        <translation>Das Schreiben auf das Ziel %1 ist fehlgeschlagen (%2); das Ziel ist möglicherweise voll.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>7z could not unpack the disk image %1: %2</source>
        <translation>7z konnte das Abbild %1 nicht entpacken: %2</translation>
    </message>
    <message numerus="yes">
        <location line="+7"/>
        <source>%n file(s) of the image were not written, and 7z told no reason: %1</source>
        <translation>
            <numerusform>%n Datei des Abbilds wurde nicht geschrieben, und 7z nannte keinen Grund: %1</numerusform>
            <numerusform>%n Dateien des Abbilds wurden nicht geschrieben, und 7z nannte keinen Grund: %1</numerusform>
        </translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 on the target is no file, but the disk image lists one of %2 bytes.</source>
        <translation>%1 auf dem Ziel ist keine Datei, aber das Abbild führt dort eine Datei mit %2 Bytes auf.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 on the target holds %2 bytes, but the disk image lists %3.</source>
        <translation>%1 auf dem Ziel enthält %2 Bytes, aber das Abbild führt %3 auf.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>%1 could not be written: its folder is missing or lies outside %2.</source>
        <translation>%1 konnte nicht geschrieben werden: Sein Ordner fehlt oder liegt außerhalb von %2.</translation>
    </message>
    <message>
        <location filename="../unpack/sevenziplisting.cpp" line="+81"/>
        <source>%1 B</source>
        <translation>%1 B</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <location filename="../system/sticks.cpp" line="+138"/>
        <location line="+2"/>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../unpack/sevenziplisting.cpp" line="+1"/>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <location filename="../install/failure.cpp" line="+14"/>
        <source>Installation failed</source>
        <translation>Installation fehlgeschlagen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The installation stopped at this step:
%1

Reason: %2

Nothing was set up to boot. The details hold the commands that ran.</source>
        <translation>Die Installation brach bei diesem Schritt ab:
%1

Grund: %2

Es wurde nichts zum Starten eingerichtet. Die Details enthalten die ausgeführten Befehle.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The installation failed while: %1
Reason: %2
The stick is not set up to start; there is nothing to reboot into.</source>
        <translation>Die Installation schlug fehl bei: %1
Grund: %2
Der USB-Stick ist nicht zum Starten eingerichtet; ein Neustart hat keinen Zweck.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The installation failed while: %1
Reason: %2
The computer is not set up to boot it; there is nothing to reboot into.</source>
        <translation>Die Installation schlug fehl bei: %1
Grund: %2
Der Computer ist nicht zum Starten eingerichtet; ein Neustart hat keinen Zweck.</translation>
    </message>
    <message>
        <location filename="../install/filejoin.cpp" line="+20"/>
        <location filename="../install/fileops.cpp" line="-56"/>
        <source>No file was given.</source>
        <translation>Es wurde keine Datei angegeben.</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+13"/>
        <location line="+4"/>
        <location line="+7"/>
        <location line="+11"/>
        <location filename="../install/fileops.cpp" line="-23"/>
        <location line="+7"/>
        <location line="+4"/>
        <location line="+9"/>
        <location line="+17"/>
        <location line="+4"/>
        <location line="+70"/>
        <location line="+3"/>
        <location line="+7"/>
        <location line="+5"/>
        <location line="+34"/>
        <location line="+3"/>
        <location line="+13"/>
        <location line="+10"/>
        <location line="+7"/>
        <location filename="../install/rollback.cpp" line="+26"/>
        <location line="+93"/>
        <location filename="../install/uninstaller.cpp" line="-115"/>
        <location line="+71"/>
        <location line="+14"/>
        <location line="+39"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location line="-6"/>
        <source>%1: %2 (is the target full?)</source>
        <translation>%1: %2 (ist das Ziel voll?)</translation>
    </message>
    <message>
        <location filename="../install/fileops.cpp" line="-222"/>
        <source>a link or file is in the way, and links on the target are not followed</source>
        <translation>ein Link oder eine Datei steht im Weg, und Links auf dem Ziel wird nicht gefolgt</translation>
    </message>
    <message>
        <location line="+60"/>
        <location filename="../system/sourcefile.cpp" line="+27"/>
        <source>%1 is a folder, not a file.</source>
        <translation>%1 ist ein Ordner, keine Datei.</translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+74"/>
        <source>it is already there</source>
        <translation>ist bereits vorhanden</translation>
    </message>
    <message>
        <location line="-58"/>
        <source>Not enough space for %1: it needs %2 MiB, %3 MiB are free.</source>
        <translation>Nicht genug Platz für %1: benötigt werden %2 MiB, frei sind %3 MiB.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1: %2 (after %3 of %4 MiB; is the target full?)</source>
        <translation>%1: %2 (nach %3 von %4 MiB; ist das Ziel voll?)</translation>
    </message>
    <message>
        <source>After rebooting, select the Ostrakin menu entry to boot.%1
Reboot now?</source>
        <translation type="vanished">Wählen Sie nach dem Neustart den Menüeintrag Ostrakin, um zu starten.%1
Jetzt neu starten?</translation>
    </message>
    <message numerus="yes">
        <location filename="../install/finish.cpp" line="+22"/>
        <source>The stick is not ready to start: %n file(s) on it are not the image&apos;s and were left as they are: %1
Move or delete them, then install again.%2</source>
        <translation>
            <numerusform>Der USB-Stick ist nicht startbereit: %n Datei darauf stammt nicht aus dem Abbild und wurde belassen, wie sie ist: %1
Verschieben oder löschen Sie sie und installieren Sie dann erneut.%2</numerusform>
            <numerusform>Der USB-Stick ist nicht startbereit: %n Dateien darauf stammen nicht aus dem Abbild und wurden belassen, wie sie sind: %1
Verschieben oder löschen Sie sie und installieren Sie dann erneut.%2</numerusform>
        </translation>
    </message>
    <message>
        <source>After rebooting, select the USB boot option in the BIOS boot menu.%1
Reboot now?</source>
        <translation type="vanished">Wählen Sie nach dem Neustart im Startmenü des BIOS das Starten von USB.%1
Jetzt neu starten?</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>After rebooting, select the Ostrakin menu entry to boot.%1</source>
        <translation>Wählen Sie nach dem Neustart den Menüeintrag Ostrakin, um zu starten.%1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>After rebooting, select the USB boot option in the BIOS boot menu.%1</source>
        <translation>Wählen Sie nach dem Neustart im Startmenü des BIOS das Starten von USB.%1</translation>
    </message>
    <message>
        <location filename="../window/reboot.cpp" line="+29"/>
        <source>neither init nor systemctl was found</source>
        <translation>weder init noch systemctl wurde gefunden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Reboot failed</source>
        <translation>Neustart fehlgeschlagen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The computer could not be restarted: %1
Restart it from the desktop&apos;s menu.</source>
        <translation>Der Computer konnte nicht neu gestartet werden: %1
Starten Sie ihn über das Menü der Arbeitsumgebung neu.</translation>
    </message>
    <message>
        <location filename="../install/hddmenu.cpp" line="+60"/>
        <source>Backing up the boot menu %1</source>
        <translation>Sichern des Startmenüs %1</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>The backup %1 does not match the menu file.</source>
        <translation>Die Sicherung %1 stimmt nicht mit der Menüdatei überein.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Writing the boot menu %1</source>
        <translation>Schreiben des Startmenüs %1</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Restoring the boot menu %1</source>
        <translation>Wiederherstellen des Startmenüs %1</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The restored menu does not match the backup %1.</source>
        <translation>Das wiederhergestellte Menü stimmt nicht mit der Sicherung %1 überein.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Removing the Ostrakin entry from %1</source>
        <translation>Entfernen des Ostrakin-Eintrags aus %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the recorded backup name &quot;%1&quot; is not one of Ostrakin&apos;s</source>
        <translation>der vermerkte Name der Sicherung „%1“ gehört nicht zu Ostrakin</translation>
    </message>
    <message>
        <location filename="../install/mbr.cpp" line="+33"/>
        <source>Writing the boot code to %1</source>
        <translation>Schreiben des Startcodes nach %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The built-in boot code is %1 bytes; it must be between 1 and %2.</source>
        <translation>Der eingebaute Startcode ist %1 Bytes groß; erlaubt sind 1 bis %2.</translation>
    </message>
    <message>
        <location filename="../system/scratchdir.cpp" line="+45"/>
        <source>Creating a scratch folder in %1</source>
        <translation>Anlegen eines Arbeitsordners in %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source> or </source>
        <translation> oder </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>None of these folders belongs to root alone or is sticky, so another account could change what Ostrakin puts there.</source>
        <translation>Keiner dieser Ordner gehört allein root oder hat das Sticky-Bit, daher könnte ein anderes Konto ändern, was Ostrakin dort ablegt.</translation>
    </message>
    <message>
        <location filename="../install/engine_install.cpp" line="+86"/>
        <source>Finding the partition that holds /boot</source>
        <translation>Suchen der Partition mit /boot</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Neither /boot nor / is mounted from a device.</source>
        <translation>Weder /boot noch / ist von einem Gerät eingehängt.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Finding where %1 is mounted</source>
        <translation>Suchen, wo %1 eingehängt ist</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../window/keptimageslist.cpp" line="+64"/>
        <source>%1 is not mounted.</source>
        <translation>%1 ist nicht eingehängt.</translation>
    </message>
    <message>
        <location line="+11"/>
        <location line="+298"/>
        <location filename="../install/keepinstall.cpp" line="+60"/>
        <source>Choosing the target</source>
        <translation>Wählen des Ziels</translation>
    </message>
    <message>
        <location filename="../install/keepinstall.cpp" line="+1"/>
        <source>An image is kept whole only on a USB drive. Nothing has been written.</source>
        <translation>Ein Abbild wird nur auf einem USB-Laufwerk als Ganzes abgelegt. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Copying the image onto the stick, please wait...</source>
        <translation>Das Abbild wird auf den USB-Stick kopiert, bitte warten...</translation>
    </message>
    <message>
        <location filename="../install/engine_install.cpp" line="-297"/>
        <location line="+298"/>
        <source>Unknown target type &quot;%1&quot;.</source>
        <translation>Unbekannte Zielart „%1“.</translation>
    </message>
    <message>
        <location line="-285"/>
        <source>Choosing the install folder</source>
        <translation>Wählen des Installationsordners</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&quot;%1&quot; is not a full path.</source>
        <translation>„%1“ ist kein vollständiger Pfad.</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Deleting the files of an earlier install that did not finish</source>
        <translation>Löschen der Dateien einer früheren, nicht abgeschlossenen Installation</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Copying the floppy image</source>
        <translation>Kopieren des Diskettenabbilds</translation>
    </message>
    <message>
        <source>Choosing the disk image type</source>
        <translation type="vanished">Wählen der Art des Abbilds</translation>
    </message>
    <message>
        <source>Unknown disk image type &quot;%1&quot;.</source>
        <translation type="vanished">Unbekannte Art des Abbilds „%1“.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Copying the kernel</source>
        <translation>Kopieren des Kernels</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Copying the initrd</source>
        <translation>Kopieren der Initrd</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Choosing the source</source>
        <translation>Wählen der Quelle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No source was chosen.</source>
        <translation>Es wurde keine Quelle gewählt.</translation>
    </message>
    <message>
        <location line="+12"/>
        <location filename="../install/usbtarget.cpp" line="+132"/>
        <source>Creating the folder %1</source>
        <translation>Anlegen des Ordners %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The folder could not be created.</source>
        <translation>Der Ordner konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Setting aside the files of an earlier install</source>
        <translation>Beiseitelegen der Dateien einer früheren Installation</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Putting the boot files in place</source>
        <translation>Ablegen der Startdateien</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No kernel was written to %1.</source>
        <translation>Es wurde kein Kernel nach %1 geschrieben.</translation>
    </message>
    <message>
        <source>&lt;b&gt;4. Installation Failed&lt;/b&gt;</source>
        <translation type="vanished">&lt;b&gt;4. Installation fehlgeschlagen&lt;/b&gt;</translation>
    </message>
    <message>
        <location filename="../download/placefile.cpp" line="+59"/>
        <location filename="../install/engine_install.cpp" line="+127"/>
        <location filename="../install/preparerun.cpp" line="+254"/>
        <location filename="../install/usbtarget.cpp" line="-18"/>
        <location line="+28"/>
        <location line="+5"/>
        <location line="+6"/>
        <source>Writing %1</source>
        <translation>Schreiben von %1</translation>
    </message>
    <message>
        <location filename="../install/engine_install.cpp" line="+4"/>
        <source>The built-in file %1 is missing.</source>
        <translation>Die eingebaute Datei %1 fehlt.</translation>
    </message>
    <message>
        <location filename="../install/settings.cpp" line="+44"/>
        <source>%1 cannot be written.</source>
        <translation>%1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 is not a valid settings file.</source>
        <translation>%1 ist keine gültige Einstellungsdatei.</translation>
    </message>
    <message>
        <location line="+26"/>
        <location line="+18"/>
        <location line="+47"/>
        <location line="+19"/>
        <location line="+14"/>
        <source>Recording the install in the settings</source>
        <translation>Vermerken der Installation in den Einstellungen</translation>
    </message>
    <message>
        <location line="-62"/>
        <location line="+18"/>
        <source>Clearing the install record from the settings</source>
        <translation>Löschen des Installationsvermerks aus den Einstellungen</translation>
    </message>
    <message>
        <location filename="../install/targetchecks.cpp" line="+19"/>
        <source>Checking that %1 is still mounted</source>
        <translation>Prüfen, ob %1 noch eingehängt ist</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is no longer mounted (it was mounted at %2).</source>
        <translation>%1 ist nicht mehr eingehängt (es war unter %2 eingehängt).</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 is now mounted at %2, not at %3.</source>
        <translation>%1 ist jetzt unter %2 eingehängt, nicht unter %3.</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+10"/>
        <source>Checking the USB drive %1</source>
        <translation>Prüfen des USB-Laufwerks %1</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>%1 lies on a disk that holds the running system&apos;s / or /boot, a file system or the swap of the running system. Ostrakin writes its boot code only to a separate USB drive.</source>
        <translation>%1 liegt auf einer Festplatte mit / oder /boot, einem Dateisystem oder dem Swap-Bereich des laufenden Systems. Ostrakin schreibt seinen Startcode nur auf ein eigenes USB-Laufwerk.</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>%1 lies on a read-only disk.</source>
        <translation>%1 liegt auf einem schreibgeschützten Laufwerk.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The disk of %1 is in use:
%2
Ostrakin writes boot code to the disk only while nothing else uses it.</source>
        <translation>Das Laufwerk von %1 wird verwendet:
%2
Ostrakin schreibt Startcode nur dann auf das Laufwerk, wenn nichts anderes es verwendet.</translation>
    </message>
    <message>
        <source>%1 lies on a disk that holds the running system&apos;s / or /boot. Ostrakin writes its boot code only to a separate USB drive.</source>
        <translation type="vanished">%1 liegt auf einer Festplatte mit / oder /boot des laufenden Systems. Ostrakin schreibt seinen Startcode nur auf ein eigenes USB-Laufwerk.</translation>
    </message>
    <message>
        <location line="-28"/>
        <location filename="../window/startchecks.cpp" line="+15"/>
        <source>%1 lies on a fixed internal disk. Ostrakin writes its boot code only to a removable or USB drive, or to a disk image.</source>
        <translation>%1 liegt auf einer fest eingebauten Festplatte. Ostrakin schreibt seinen Startcode nur auf ein Wechsel- oder USB-Laufwerk oder in ein Abbild.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 holds no FAT file system.</source>
        <translation>%1 enthält kein FAT-Dateisystem.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 holds a %2 file system, not FAT.</source>
        <translation>%1 enthält ein %2-Dateisystem, kein FAT.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 of the same disk is mounted at %2. Ostrakin writes boot code to the disk only while no other partition of it is mounted: unmount %1 first.</source>
        <translation>%1 auf demselben Laufwerk ist unter %2 eingehängt. Ostrakin schreibt Startcode nur dann auf das Laufwerk, wenn keine andere Partition davon eingehängt ist: Hängen Sie zuerst %1 aus.</translation>
    </message>
    <message>
        <location filename="../install/uninstaller.cpp" line="-72"/>
        <location line="+140"/>
        <source>%1 (skipped: not a path below %2)</source>
        <translation>%1 (übersprungen: kein Pfad unterhalb von %2)</translation>
    </message>
    <message>
        <location line="-125"/>
        <source>%1 (not followed: it is a link)</source>
        <translation>%1 (nicht gefolgt: es ist ein Link)</translation>
    </message>
    <message>
        <location filename="../install/usbtarget.cpp" line="-119"/>
        <location line="+23"/>
        <source>The command is missing; install the package %1.</source>
        <translation>Der Befehl fehlt; installieren Sie das Paket %1.</translation>
    </message>
    <message>
        <location line="-16"/>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Reading the partition table of %1</source>
        <translation>Lesen der Partitionstabelle von %1</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Marking partition %1 of %2 bootable for BIOS</source>
        <translation>Markieren der Partition %1 auf %2 als startfähig für das BIOS</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 carries neither an MBR nor a GPT partition table.</source>
        <translation>%1 hat weder eine MBR- noch eine GPT-Partitionstabelle.</translation>
    </message>
    <message>
        <location line="+106"/>
        <source>Flushing the files to %1</source>
        <translation>Endgültiges Schreiben der Dateien auf %1</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>Deleting the files of an earlier install</source>
        <translation>Löschen der Dateien einer früheren Installation</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>Installing syslinux on %1</source>
        <translation>Installieren von syslinux auf %1</translation>
    </message>
    <message>
        <location line="-132"/>
        <source>Marking partition %1 of %2 active</source>
        <translation>Markieren der Partition %1 auf %2 als aktiv</translation>
    </message>
    <message>
        <location filename="../download/failure.cpp" line="+14"/>
        <source>another download is still running</source>
        <translation>ein anderer Download läuft noch</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the download was cancelled</source>
        <translation>der Download wurde abgebrochen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the file could not be written: %1</source>
        <translation>die Datei konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the page is larger than %1 bytes</source>
        <translation>die Seite ist größer als %1 Bytes</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the transfer ran slower than %1 bytes a second for %2 seconds</source>
        <translation>die Übertragung lief %2 Sekunden lang langsamer als %1 Bytes pro Sekunde</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the https address redirected to an address that is not https</source>
        <translation>die https-Adresse leitete an eine Adresse weiter, die nicht https ist</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the server answered with status %1</source>
        <translation>der Server antwortete mit Status %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the host %1 could not be found</source>
        <translation>der Rechner %1 wurde nicht gefunden</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+3"/>
        <source>the host %1 could not be reached</source>
        <translation>der Rechner %1 ist nicht erreichbar</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>the certificate of the host %1 could not be verified</source>
        <translation>das Zertifikat des Hosts %1 konnte nicht geprüft werden</translation>
    </message>
    <message>
        <location line="-40"/>
        <location line="+23"/>
        <source>no data arrived for %1 seconds</source>
        <translation>seit %1 Sekunden kamen keine Daten an</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+45"/>
        <source>the transfer ended after %1 of %2 bytes</source>
        <translation>die Übertragung endete nach %1 von %2 Bytes</translation>
    </message>
    <message>
        <location line="-42"/>
        <source>the transfer ended early, after %1 bytes</source>
        <translation>die Übertragung endete vorzeitig nach %1 Bytes</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the server redirected more than %1 times</source>
        <translation>der Server leitete mehr als %1-mal weiter</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the address is not an http, https or ftp address</source>
        <translation>die Adresse ist keine HTTP-, HTTPS- oder FTP-Adresse</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the address is not valid</source>
        <translation>die Adresse ist ungültig</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>a secure connection could not be made</source>
        <translation>es konnte keine sichere Verbindung hergestellt werden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the FTP server refused the anonymous log-in</source>
        <translation>der FTP-Server lehnte die anonyme Anmeldung ab</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the FTP server has no such file</source>
        <translation>der FTP-Server hat diese Datei nicht</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the server has no such file</source>
        <translation>der Server hat diese Datei nicht</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>the FTP server refused to send the file</source>
        <translation>der FTP-Server verweigerte das Senden der Datei</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the file could not be written</source>
        <translation>die Datei konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the connection broke off after %1 bytes</source>
        <translation>die Verbindung brach nach %1 Bytes ab</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>the server answered with status %1 and no address to follow</source>
        <translation>der Server antwortete mit Status %1, ohne eine Adresse zum Weiterleiten</translation>
    </message>
    <message>
        <location filename="../download/placefile.cpp" line="-22"/>
        <source>no file can be made in %1: %2</source>
        <translation>in %1 kann keine Datei angelegt werden: %2</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>%1 could not be put in place: %2</source>
        <translation>%1 konnte nicht abgelegt werden: %2</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 could not be written: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location filename="../install/efiboot.cpp" line="+23"/>
        <source>Installing the UEFI boot loader</source>
        <translation>Der UEFI-Bootloader wird installiert</translation>
    </message>
    <message>
        <location line="+123"/>
        <source>%1 is missing</source>
        <translation>%1 fehlt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is not a file</source>
        <translation>%1 ist keine Datei</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 has an unlikely size for a UEFI boot loader (%2 bytes)</source>
        <translation>%1 hat eine unwahrscheinliche Größe für einen UEFI-Bootloader (%2 Bytes)</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../install/imagesource.cpp" line="+162"/>
        <location line="+28"/>
        <location filename="../system/sourcefile.cpp" line="+13"/>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is not an x86-64 UEFI executable</source>
        <translation>%1 ist keine ausführbare x86-64-UEFI-Datei</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>%1; install the packages shim-signed and grub-efi-amd64-signed</source>
        <translation>%1; installieren Sie die Pakete shim-signed und grub-efi-amd64-signed</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1 is not Ostrakin&apos;s and would be read by the UEFI boot loader in place of Ostrakin&apos;s menu; move it away first</source>
        <translation>%1 stammt nicht von Ostrakin und würde vom UEFI-Bootloader anstelle des Menüs von Ostrakin gelesen; verschieben Sie es zuerst</translation>
    </message>
    <message>
        <location line="+95"/>
        <source>UEFI start was not set up: the stick starts only when the computer starts in BIOS (legacy or CSM) mode. Debian&apos;s signed boot loaders are missing; install the packages shim-signed and grub-efi-amd64-signed (missing: %1), then install again to start the stick in UEFI mode too.</source>
        <translation>Der Start über UEFI wurde nicht eingerichtet: Der USB-Stick startet nur, wenn der Computer im BIOS-Modus (Legacy oder CSM) startet. Die signierten Bootloader von Debian fehlen; installieren Sie die Pakete shim-signed und grub-efi-amd64-signed (es fehlt: %1) und installieren Sie danach erneut, damit der USB-Stick auch im UEFI-Modus startet.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>In UEFI mode the stick starts through the disk image&apos;s own boot loader; with Secure Boot on, it starts when the image&apos;s distribution signed that loader, as the major distributions do.</source>
        <translation>Im UEFI-Modus startet der USB-Stick über den eigenen Bootloader des Abbilds; mit eingeschaltetem Secure Boot startet er, wenn die Distribution des Abbilds diesen Bootloader signiert hat, wie es die großen Distributionen tun.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The kernel is signed by Debian: the stick also starts in UEFI mode with Secure Boot on.</source>
        <translation>Der Kernel ist von Debian signiert: Der USB-Stick startet auch im UEFI-Modus mit eingeschaltetem Secure Boot.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The kernel is not signed by Debian: to start the stick in UEFI mode, turn Secure Boot off in the computer&apos;s firmware settings.</source>
        <translation>Der Kernel ist nicht von Debian signiert: Um den USB-Stick im UEFI-Modus zu starten, schalten Sie Secure Boot in den Firmware-Einstellungen des Computers aus.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The kernel&apos;s signature could not be checked (sbverify from the package sbsigntool is missing): if the stick does not start in UEFI mode, turn Secure Boot off in the computer&apos;s firmware settings.</source>
        <translation>Die Signatur des Kernels konnte nicht geprüft werden (sbverify aus dem Paket sbsigntool fehlt): Wenn der USB-Stick im UEFI-Modus nicht startet, schalten Sie Secure Boot in den Firmware-Einstellungen des Computers aus.</translation>
    </message>
    <message>
        <location filename="../install/grub2entry.cpp" line="+280"/>
        <source>%1 cannot be read</source>
        <translation>%1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <location filename="../install/efiboot.cpp" line="+7"/>
        <source>This disk image is started through syslinux&apos;s MEMDISK, which works only when the computer starts in BIOS (legacy or CSM) mode, not in UEFI mode.</source>
        <translation>Dieses Abbild wird über MEMDISK von syslinux gestartet; das funktioniert nur, wenn der Computer im BIOS-Modus (Legacy oder CSM) startet, nicht im UEFI-Modus.</translation>
    </message>
    <message>
        <location filename="../install/grub2entry.cpp" line="-167"/>
        <source>Ostrakin found no GRUB boot menu on this computer: neither /boot/grub/menu.lst (GRUB legacy) nor /boot/grub/grub.cfg or /boot/grub2/grub.cfg (GRUB 2). It cannot add a boot entry here, so nothing has been installed. Use a USB drive instead.</source>
        <translation>Ostrakin hat auf diesem Computer kein GRUB-Bootmenü gefunden: weder /boot/grub/menu.lst (GRUB Legacy) noch /boot/grub/grub.cfg oder /boot/grub2/grub.cfg (GRUB 2). Hier kann kein Booteintrag hinzugefügt werden, daher wurde nichts installiert. Verwenden Sie stattdessen einen USB-Stick.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Finding the boot menu</source>
        <translation>Das Bootmenü wird gesucht</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>the partition that holds /boot has no usable file-system UUID (&quot;%1&quot;)</source>
        <translation>die Partition mit /boot hat keine brauchbare Dateisystem-UUID („%1“)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the boot file path &quot;%1&quot; cannot be written into the GRUB menu</source>
        <translation>der Pfad der Bootdatei „%1“ kann nicht in das GRUB-Menü geschrieben werden</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the kernel path &quot;%1&quot; is not absolute</source>
        <translation>der Kernelpfad „%1“ ist nicht absolut</translation>
    </message>
    <message>
        <location line="+103"/>
        <location filename="../install/moderntargets.cpp" line="+25"/>
        <source>Adding the GRUB 2 menu entry</source>
        <translation>Der Menüeintrag für GRUB 2 wird hinzugefügt</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>%1 is not a regular file</source>
        <translation>%1 ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Backing up the GRUB 2 custom menu</source>
        <translation>Das eigene Menü von GRUB 2 wird gesichert</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>the backup %1 does not match the original</source>
        <translation>die Sicherung %1 stimmt nicht mit dem Original überein</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the old backup %1 cannot be removed</source>
        <translation>die alte Sicherung %1 kann nicht entfernt werden</translation>
    </message>
    <message>
        <location line="+36"/>
        <location line="+13"/>
        <source>cannot be removed</source>
        <translation>kann nicht entfernt werden</translation>
    </message>
    <message>
        <location filename="../catalogue/servers.cpp" line="+109"/>
        <source>Ostrakin ignores the server file %1: it or its folder is not owned by root, or others can write to it.</source>
        <translation>Ostrakin übergeht die Serverdatei %1: Die Datei oder ihr Ordner gehört nicht root, oder andere können hineinschreiben.</translation>
    </message>
    <message>
        <location filename="../download/content.cpp" line="+48"/>
        <source>an empty file</source>
        <translation>eine leere Datei</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>an HTML page of %1 bytes</source>
        <translation>eine HTML-Seite mit %1 Bytes</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 bytes beginning %2</source>
        <translation>%1 Bytes, beginnend mit %2</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>a Linux kernel</source>
        <translation>ein Linux-Kernel</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>an initrd</source>
        <translation>eine Initrd</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>an ISO image</source>
        <translation>ein ISO-Abbild</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>a disk image</source>
        <translation>ein Abbild</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>a BSD kernel</source>
        <translation>ein BSD-Kernel</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>a file</source>
        <translation>eine Datei</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>a file that cannot be read (%1)</source>
        <translation>eine Datei, die nicht gelesen werden kann (%1)</translation>
    </message>
    <message>
        <location filename="../download/signedrelease.cpp" line="+38"/>
        <location line="+292"/>
        <source>gpgv could not be started: %1</source>
        <translation>gpgv konnte nicht gestartet werden: %1</translation>
    </message>
    <message>
        <location line="-288"/>
        <source>the signature of the Release file could not be verified with %1 (%2)</source>
        <translation>die Signatur der Release-Datei konnte nicht mit %1 geprüft werden (%2)</translation>
    </message>
    <message>
        <location line="+116"/>
        <source>Ostrakin ignores the keyring %1: it or its folder is not owned by root, or others can write to it.</source>
        <translation>Ostrakin übergeht den Schlüsselbund %1: Der Schlüsselbund oder sein Ordner gehört nicht root, oder andere können hineinschreiben.</translation>
    </message>
    <message>
        <location line="+64"/>
        <location line="+26"/>
        <source>the Release file could not be written to a temporary folder</source>
        <translation>die Release-Datei konnte nicht in einen temporären Ordner geschrieben werden</translation>
    </message>
    <message>
        <location line="-13"/>
        <location line="+124"/>
        <source>gpgv gave no signed text</source>
        <translation>gpgv lieferte keinen signierten Text</translation>
    </message>
    <message>
        <location line="-92"/>
        <source>the Release file expired on %1 (Valid-Until); the mirror is out of date or its files were replayed</source>
        <translation>die Release-Datei ist am %1 abgelaufen (Valid-Until); der Spiegelserver ist veraltet, oder seine Dateien wurden erneut eingespielt</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>the Release file is of another suite: %1 was asked for, it says Codename %2, Suite %3</source>
        <translation>die Release-Datei gehört zu einer anderen Suite: Angefordert wurde %1, sie nennt Codename %2, Suite %3</translation>
    </message>
    <message>
        <location line="+74"/>
        <source>the list could not be written to a temporary folder</source>
        <translation>die Liste konnte nicht in einen temporären Ordner geschrieben werden</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>the signature could not be written to a temporary folder</source>
        <translation>die Signatur konnte nicht in einen temporären Ordner geschrieben werden</translation>
    </message>
    <message>
        <location filename="../install/bootoptions.cpp" line="+71"/>
        <source>The %1 hold a line break or another control character, in the option &quot;%2&quot;. Options must stay on one line of the boot menu, so Ostrakin does not use them.</source>
        <translation>Die %1 enthalten einen Zeilenumbruch oder ein anderes Steuerzeichen, in der Option „%2“. Optionen müssen auf einer Zeile des Startmenüs bleiben, daher verwendet Ostrakin sie nicht.</translation>
    </message>
    <message>
        <location line="+8"/>
        <location filename="../install/preflight.cpp" line="+63"/>
        <source>Checking the kernel options</source>
        <translation>Prüfen der Kerneloptionen</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../install/preflight.cpp" line="-1"/>
        <source>kernel options</source>
        <translation>Kerneloptionen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>kernel type options</source>
        <translation>Kerneltyp-Optionen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>initrd options</source>
        <translation>Initrd-Optionen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>boot file names</source>
        <translation>Namen der Startdateien</translation>
    </message>
    <message>
        <location filename="../install/moderntargets.cpp" line="+1"/>
        <source>Floppy and disk images start only in BIOS mode, and this computer was started through UEFI.</source>
        <translation>Disketten- und Festplattenabbilder starten nur im BIOS-Modus, und dieser Computer wurde über UEFI gestartet.</translation>
    </message>
    <message>
        <location filename="../install/preflight.cpp" line="-15"/>
        <source>Checking what the target can start</source>
        <translation>Prüfen, was das Ziel starten kann</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>A USB drive made by Ostrakin starts Linux kernels only; it cannot start the NetBSD kernel. Install NetBSD to the hard disk instead. Nothing has been written to the USB drive.</source>
        <translation>Ein von Ostrakin erstelltes USB-Laufwerk startet nur Linux-Kernel; den NetBSD-Kernel kann es nicht starten. Installieren Sie NetBSD stattdessen auf die Festplatte. Auf das USB-Laufwerk wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Floppy and disk images start only in BIOS mode, and this computer was started through UEFI, where the boot menu cannot load them. Use a USB drive instead, and start it in BIOS (legacy) mode. Nothing has been written.</source>
        <translation>Disketten- und Festplattenabbilder starten nur im BIOS-Modus, und dieser Computer wurde über UEFI gestartet, wo das Startmenü sie nicht laden kann. Verwenden Sie stattdessen ein USB-Laufwerk und starten Sie es im BIOS-Modus (Legacy). Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location filename="../install/prepare.cpp" line="+38"/>
        <source>The command it needs is missing.</source>
        <translation>Der dafür nötige Befehl fehlt.</translation>
    </message>
    <message>
        <location filename="../system/sticks.cpp" line="+15"/>
        <source>disk image</source>
        <translation>Abbild</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>unknown model</source>
        <translation>unbekanntes Modell</translation>
    </message>
    <message>
        <location filename="../install/prepare.cpp" line="+67"/>
        <source>Prepare %1 (%2, %3)...</source>
        <translation>%1 (%2, %3) vorbereiten...</translation>
    </message>
    <message>
        <location line="+7"/>
        <location filename="../install/wholewrite.cpp" line="+205"/>
        <source>The disk is no longer there.</source>
        <translation>Das Laufwerk ist nicht mehr vorhanden.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 holds %2, which is too big for an MBR partition table (at most 2 TiB). Ostrakin prepares only disks up to that size.</source>
        <translation>%1 fasst %2, das ist zu groß für eine MBR-Partitionstabelle (höchstens 2 TiB). Ostrakin bereitet nur Laufwerke bis zu dieser Größe vor.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 holds only %2, too little for a FAT32 file system.</source>
        <translation>%1 fasst nur %2, zu wenig für ein FAT32-Dateisystem.</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Unmounting %1 from %2</source>
        <translation>Aushängen von %1 aus %2</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Writing a new partition table to %1</source>
        <translation>Schreiben einer neuen Partitionstabelle auf %1</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Making a FAT32 file system on %1</source>
        <translation>Anlegen eines FAT32-Dateisystems auf %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Mounting %1 at %2</source>
        <translation>Einhängen von %1 unter %2</translation>
    </message>
    <message>
        <location filename="../install/preparerun.cpp" line="-215"/>
        <source>What %1 is could not be read before.</source>
        <translation>Welches Laufwerk %1 ist, konnte vorher nicht ermittelt werden.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 is no longer the disk that was shown:
%2</source>
        <translation>%1 ist nicht mehr das angezeigte Laufwerk:
%2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is a fixed internal disk. Ostrakin prepares only a removable or USB drive, or a disk image.</source>
        <translation>%1 ist eine fest eingebaute Festplatte. Ostrakin bereitet nur ein Wechsel- oder USB-Laufwerk oder ein Abbild vor.</translation>
    </message>
    <message>
        <location filename="../app/notoffered.cpp" line="+39"/>
        <location filename="../install/preparerun.cpp" line="+4"/>
        <source>%1 is read-only.</source>
        <translation>%1 ist schreibgeschützt.</translation>
    </message>
    <message>
        <location line="-6"/>
        <location filename="../install/preparerun.cpp" line="+2"/>
        <source>%1 holds a file system or the swap of the running system.</source>
        <translation>%1 enthält ein Dateisystem oder den Swap-Bereich des laufenden Systems.</translation>
    </message>
    <message>
        <location line="-13"/>
        <location filename="../install/preparerun.cpp" line="+19"/>
        <location line="+138"/>
        <source>%1 is in use:
%2</source>
        <translation>%1 wird verwendet:
%2</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1 holds the running system: %2 is mounted as /.</source>
        <translation>%1 enthält das laufende System: %2 ist als / eingehängt.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 is a fixed internal disk. Ostrakin writes only to a removable or USB drive, or to a disk image.</source>
        <translation>%1 ist eine fest eingebaute Platte. Ostrakin schreibt nur auf ein Wechsel- oder USB-Laufwerk oder in ein Plattenabbild.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 holds no medium.</source>
        <translation>In %1 liegt kein Medium.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>A program has a file open in %1, where %2 is mounted.</source>
        <translation>Ein Programm hat eine Datei in %1 geöffnet, wo %2 eingehängt ist.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is in use.</source>
        <translation>%1 wird benutzt.</translation>
    </message>
    <message>
        <location filename="../install/preparerun.cpp" line="-129"/>
        <source>%1 is now half-prepared: its old partition table and everything on it are gone, and it holds no usable FAT32 file system yet. Choose it again to prepare it once more.</source>
        <translation>%1 ist jetzt nur halb vorbereitet: Die alte Partitionstabelle und alles darauf sind verloren, und es enthält noch kein nutzbares FAT32-Dateisystem. Wählen Sie es erneut, um es noch einmal vorzubereiten.</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Reading the new partition table of %1</source>
        <translation>Lesen der neuen Partitionstabelle von %1</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The system still shows the old partitions of %1.</source>
        <translation>Das System zeigt noch die alten Partitionen von %1.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Mounting %1 back at %2</source>
        <translation>Wiedereinhängen von %1 unter %2</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 was mounted back at %2.</source>
        <translation>%1 wurde wieder unter %2 eingehängt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 could not be mounted back at %2: %3</source>
        <translation>%1 konnte nicht wieder unter %2 eingehängt werden: %3</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Checking %1 before erasing it</source>
        <translation>Prüfen von %1 vor dem Löschen</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+8"/>
        <source>Preparing %1</source>
        <translation>Vorbereiten von %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 (%2) has no room for a partition of %3 for a live system&apos;s changes beside the boot files. Nothing was changed on it.</source>
        <translation>%1 (%2) hat neben den Startdateien keinen Platz für eine Partition von %3 für die Änderungen eines Live-Systems. Darauf wurde nichts verändert.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Nothing was changed on %1.</source>
        <translation>Auf %1 wurde nichts verändert.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Nothing was erased: the partition table of %1 is unchanged.</source>
        <translation>Es wurde nichts gelöscht: Die Partitionstabelle von %1 ist unverändert.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1
%2 is in use and would not unmount.</source>
        <translation>%1
%2 wird verwendet und ließ sich nicht aushängen.</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>%1 may be half-prepared: sfdisk changed its partition table or file systems before it stopped, so nothing was mounted back.</source>
        <translation>%1 ist möglicherweise nur halb vorbereitet: sfdisk hat seine Partitionstabelle oder Dateisysteme verändert, bevor es anhielt, daher wurde nichts wieder eingehängt.</translation>
    </message>
    <message>
        <source>%1
%2 is in use and would not unmount. Nothing was erased; the partitions unmounted before it stay unmounted.</source>
        <translation type="vanished">%1
%2 wird verwendet und ließ sich nicht aushängen. Es wurde nichts gelöscht; die zuvor ausgehängten Partitionen bleiben ausgehängt.</translation>
    </message>
    <message>
        <source>%1 may be half-prepared: nothing was unmounted back, and sfdisk may have changed its partition table before it stopped.</source>
        <translation type="vanished">%1 ist möglicherweise nur halb vorbereitet: Es wurde nichts wieder eingehängt, und sfdisk hat die Partitionstabelle vielleicht geändert, bevor es anhielt.</translation>
    </message>
    <message>
        <location line="+52"/>
        <source>Making a mount folder in %1</source>
        <translation>Anlegen eines Einhängeordners in %1</translation>
    </message>
    <message>
        <location line="-15"/>
        <source>%1 holds a new, empty FAT32 file system, not mounted.</source>
        <translation>%1 enthält ein neues, leeres FAT32-Dateisystem, nicht eingehängt.</translation>
    </message>
    <message>
        <location filename="../install/imagewrite.cpp" line="+71"/>
        <source>Reading the image %1</source>
        <translation>Lesen des Abbilds %1</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Opening %1</source>
        <translation>Öffnen von %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 is no longer the disk that was shown: it was replaced. Nothing was written.</source>
        <translation>%1 ist nicht mehr das angezeigte Laufwerk: Es wurde ausgetauscht. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 now holds %2, not the %3 that was shown. Nothing was written.</source>
        <translation>%1 fasst jetzt %2, nicht die angezeigten %3. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The write was stopped before it began. Nothing was written: %1 is as it was.</source>
        <translation>Das Schreiben wurde abgebrochen, bevor es begann. Es wurde nichts geschrieben: %1 ist unverändert.</translation>
    </message>
    <message>
        <location filename="../install/eject.cpp" line="+38"/>
        <source>%1 (process %2)</source>
        <translation>%1 (Prozess %2)</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>Ejecting %1</source>
        <translation>%1 wird ausgeworfen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The command umount is missing; install the package mount.</source>
        <translation>Der Befehl umount fehlt; installieren Sie das Paket mount.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 is in use by %2. Close the files and folders there, then press Eject again.</source>
        <translation>%1 wird von %2 benutzt. Schließen Sie die Dateien und Ordner dort und drücken Sie dann erneut Auswerfen.</translation>
    </message>
    <message>
        <location line="+11"/>
        <location filename="../install/imagewrite.cpp" line="+11"/>
        <location filename="../install/preparerun.cpp" line="+38"/>
        <source>Unmounting %1</source>
        <translation>Aushängen von %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 is in use by %2.</source>
        <translation>%1 wird von %2 benutzt.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Ejected: %1 is unmounted.</source>
        <translation>Ausgeworfen: %1 ist ausgehängt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Ejected: %1 is powered off and can be pulled out.</source>
        <translation>Ausgeworfen: %1 ist abgeschaltet und kann abgezogen werden.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Ejected: %1 is unmounted and can be pulled out.</source>
        <translation>Ausgeworfen: %1 ist ausgehängt und kann abgezogen werden.</translation>
    </message>
    <message>
        <location filename="../install/imagewrite.cpp" line="+2"/>
        <location line="+10"/>
        <source>Nothing was written to %1.</source>
        <translation>Auf %1 wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="-6"/>
        <source>The write was stopped before it began. Nothing was written to %1; its file systems were unmounted.</source>
        <translation>Das Schreiben wurde abgebrochen, bevor es begann. Auf %1 wurde nichts geschrieben; seine Dateisysteme wurden ausgehängt.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 changed while its partitions were unmounted. Nothing was written.</source>
        <translation>%1 hat sich verändert, während seine Partitionen ausgehängt waren. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 is in use:
%2
Nothing was written.</source>
        <translation>%1 wird verwendet:
%2
Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Not enough memory for the write buffers.</source>
        <translation>Nicht genug Arbeitsspeicher für die Schreibpuffer.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Writing the image to %1</source>
        <translation>Schreiben des Abbilds auf %1</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>The image is larger than %1 (%2): it goes on past the disk&apos;s end. %1 now holds only the first %3 of it.</source>
        <translation>Das Abbild ist größer als %1 (%2): Es reicht über das Ende des Laufwerks hinaus. %1 enthält jetzt nur die ersten %3 davon.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Writing at byte %1 of %2 failed: %3</source>
        <translation>Das Schreiben auf %2 bei Byte %1 ist fehlgeschlagen: %3</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The write was stopped after %1 of the image.</source>
        <translation>Das Schreiben wurde nach %1 des Abbilds abgebrochen.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 (%2 data): %3, at byte %4 of the image (byte %5 of the file).</source>
        <translation>%1 (Daten: %2): %3, bei Byte %4 des Abbilds (Byte %5 der Datei).</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The image is empty.</source>
        <translation>Das Abbild ist leer.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Flushing the writes to %1</source>
        <translation>Endgültiges Schreiben der Daten auf %1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Reading %1 back</source>
        <translation>Zurücklesen von %1</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Reading at byte %1 failed: %2</source>
        <translation>Das Lesen bei Byte %1 ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Not enough memory for the read buffers.</source>
        <translation>Nicht genug Arbeitsspeicher für die Lesepuffer.</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>The check was stopped; the image was written whole but not read back.</source>
        <translation>Die Prüfung wurde abgebrochen; das Abbild wurde vollständig geschrieben, aber nicht zurückgelesen.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The system has not read the new partition table of %1 (%2): unplug the stick and plug it in again before using it here.</source>
        <translation>Das System hat die neue Partitionstabelle von %1 nicht gelesen (%2): Ziehen Sie den USB-Stick ab und stecken Sie ihn wieder ein, bevor Sie ihn hier verwenden.</translation>
    </message>
    <message>
        <location filename="../install/rollback.cpp" line="-6"/>
        <source>the earlier %1, put back</source>
        <translation>der frühere Stand von %1, wiederhergestellt</translation>
    </message>
    <message numerus="yes">
        <location line="+11"/>
        <source>%n folder(s) this install created</source>
        <translation>
            <numerusform>%n von dieser Installation angelegter Ordner</numerusform>
            <numerusform>%n von dieser Installation angelegte Ordner</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%n file(s) this install created</source>
        <translation>
            <numerusform>%n von dieser Installation angelegte Datei</numerusform>
            <numerusform>%n von dieser Installation angelegte Dateien</numerusform>
        </translation>
    </message>
    <message>
        <location line="+38"/>
        <source>Taken back: %1.</source>
        <translation>Rückgängig gemacht: %1.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Could not be taken back: %1</source>
        <translation>Konnte nicht rückgängig gemacht werden: %1</translation>
    </message>
    <message>
        <location filename="../unpack/stickcopies.cpp" line="+100"/>
        <source>Pointing %1 at the stick</source>
        <translation>Anpassen von %1 an den USB-Stick</translation>
    </message>
    <message numerus="yes">
        <location filename="../unpack/toplevel.cpp" line="+106"/>
        <source>%n file(s) of the image were left out because they would have gone into the system&apos;s own folders (such as /etc, /usr or /boot).</source>
        <translation>
            <numerusform>%n Datei des Abbilds wurde ausgelassen, weil sie in die eigenen Ordner des Systems (etwa /etc, /usr oder /boot) gelangt wäre.</numerusform>
            <numerusform>%n Dateien des Abbilds wurden ausgelassen, weil sie in die eigenen Ordner des Systems (etwa /etc, /usr oder /boot) gelangt wären.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+6"/>
        <source>%n file(s) of the image were left out because their names at the top of the disk start with a dot, as hidden files that can change how this computer starts do.</source>
        <translation>
            <numerusform>%n Datei des Abbilds wurde ausgelassen, weil ihr Name auf der obersten Ebene des Datenträgers mit einem Punkt beginnt, wie bei versteckten Dateien, die verändern können, wie dieser Computer startet.</numerusform>
            <numerusform>%n Dateien des Abbilds wurden ausgelassen, weil ihre Namen auf der obersten Ebene des Datenträgers mit einem Punkt beginnen, wie bei versteckten Dateien, die verändern können, wie dieser Computer startet.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+6"/>
        <source>%n file(s) of the image were left out because they would have gone into a folder or file that was already on this computer.</source>
        <translation>
            <numerusform>%n Datei des Abbilds wurde ausgelassen, weil sie in einen Ordner oder eine Datei gelangt wäre, die bereits auf diesem Computer vorhanden war.</numerusform>
            <numerusform>%n Dateien des Abbilds wurden ausgelassen, weil sie in einen Ordner oder eine Datei gelangt wären, die bereits auf diesem Computer vorhanden war.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../window/ostrakin.cpp" line="+370"/>
        <source>Looking for drives...</source>
        <translation>Laufwerke werden gesucht...</translation>
    </message>
    <message>
        <location filename="../window/preparestick.cpp" line="+79"/>
        <source>%1 cannot be prepared</source>
        <translation>%1 kann nicht vorbereitet werden</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Preparing %1 failed</source>
        <translation>Vorbereiten von %1 fehlgeschlagen</translation>
    </message>
    <message>
        <location line="-38"/>
        <source>%1 failed:
%2</source>
        <translation>%1 fehlgeschlagen:
%2</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>%1 could not be mounted</source>
        <translation>%1 konnte nicht eingehängt werden</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>%1 is not listed</source>
        <translation>%1 ist nicht aufgeführt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 was prepared and mounted at %2, but it does not show in the list of USB drives.</source>
        <translation>%1 wurde vorbereitet und unter %2 eingehängt, erscheint aber nicht in der Liste der USB-Laufwerke.</translation>
    </message>
    <message>
        <location filename="../catalogue/engine_catalogue.cpp" line="-6"/>
        <location line="+5"/>
        <location line="+118"/>
        <source>Choosing the files to download</source>
        <translation>Auswahl der herunterzuladenden Dateien</translation>
    </message>
    <message>
        <location line="-122"/>
        <location line="+123"/>
        <source>there is no download for %1 version %2</source>
        <translation>für %1 Version %2 gibt es keinen Download</translation>
    </message>
    <message>
        <location line="-96"/>
        <location filename="../catalogue/pages.cpp" line="+26"/>
        <location filename="../download/engine_download.cpp" line="+130"/>
        <source>Reading the page %1</source>
        <translation>Lesen der Seite %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the page names no %1 for %2</source>
        <translation>die Seite nennt für %2 keinen Eintrag „%1“</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>kernel (vmlinuz…)</source>
        <translation>Kernel (vmlinuz…)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>initrd (initrd…img.gz)</source>
        <translation>Initrd (initrd…img.gz)</translation>
    </message>
    <message>
        <location line="+12"/>
        <location line="+82"/>
        <source>Downloading the image</source>
        <translation>Herunterladen des Abbilds</translation>
    </message>
    <message>
        <location line="-81"/>
        <location line="+82"/>
        <source>there is no scratch folder for the image</source>
        <translation>es gibt keinen Arbeitsordner für das Abbild</translation>
    </message>
    <message>
        <location line="-20"/>
        <source>
Not verified against a published checksum: %1.</source>
        <translation>
Nicht anhand einer veröffentlichten Prüfsumme geprüft: %1.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>
The files were not verified against Debian&apos;s signing key: the mirror has no signed Release file.</source>
        <translation>
Die Dateien wurden nicht mit dem Signaturschlüssel von Debian geprüft: Der Spiegelserver hat keine signierte Release-Datei.</translation>
    </message>
    <message>
        <location filename="../catalogue/publishedsums.cpp" line="+24"/>
        <source>Checking Debian&apos;s signature on %1</source>
        <translation>Prüfen der Debian-Signatur von %1</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>the Release file has no signature (Release.gpg is missing)</source>
        <translation>die Release-Datei hat keine Signatur (Release.gpg fehlt)</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>the signed Release file lists no SHA256 sums</source>
        <translation>die signierte Release-Datei führt keine SHA256-Summen auf</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>the signed Release file names no %1</source>
        <translation>die signierte Release-Datei nennt %1 nicht</translation>
    </message>
    <message>
        <location filename="../catalogue/feeds.cpp" line="+225"/>
        <location filename="../catalogue/publishedsums.cpp" line="+28"/>
        <location filename="../catalogue/releaseindex.cpp" line="+252"/>
        <location filename="../install/wholewrite.cpp" line="+97"/>
        <source>Checking %1</source>
        <translation>Prüfen von %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 %2 was found on the server and Ostrakin has no key for it: its list is trusted only over https, and %3 is not</source>
        <translation>%1 %2 wurde auf dem Server gefunden, und Ostrakin hat keinen Schlüssel dafür: Seiner Liste wird nur über https vertraut, und %3 ist keine https-Adresse</translation>
    </message>
    <message>
        <location filename="../catalogue/publishedsums.cpp" line="+1"/>
        <source>the list does not match Debian&apos;s signed Release file: SHA-256 %1 expected, the list has %2</source>
        <translation>die Liste stimmt nicht mit der signierten Release-Datei von Debian überein: SHA-256 %1 erwartet, die Liste hat %2</translation>
    </message>
    <message>
        <location filename="../download/engine_download.cpp" line="-107"/>
        <source>Downloading %1</source>
        <translation>Herunterladen von %1</translation>
    </message>
    <message>
        <location line="+13"/>
        <location line="+18"/>
        <source>the old file %1 could not be removed</source>
        <translation>die alte Datei %1 konnte nicht entfernt werden</translation>
    </message>
    <message>
        <location line="-14"/>
        <source>Downloading files, plese wait...</source>
        <translation>Dateien werden heruntergeladen, bitte warten...</translation>
    </message>
    <message>
        <location filename="../window/progresspage.cpp" line="-174"/>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <location line="+131"/>
        <source>&lt;b&gt;Source:&lt;/b&gt; &lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</source>
        <translation>&lt;b&gt;Quelle:&lt;/b&gt; &lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+35"/>
        <source>&lt;b&gt;Destination:&lt;/b&gt; %1</source>
        <translation>&lt;b&gt;Ziel:&lt;/b&gt; %1</translation>
    </message>
    <message>
        <location line="-32"/>
        <source>&lt;b&gt;Downloaded:&lt;/b&gt; 0 bytes</source>
        <translation>&lt;b&gt;Heruntergeladen:&lt;/b&gt; 0 Bytes</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1 written</source>
        <translation>%1 geschrieben</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>&lt;b&gt;Source:&lt;/b&gt; %1</source>
        <translation>&lt;b&gt;Quelle:&lt;/b&gt; %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&lt;b&gt;Copied:&lt;/b&gt; %1 of %2</source>
        <translation>&lt;b&gt;Kopiert:&lt;/b&gt; %1 von %2</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>&lt;b&gt;%1. Installation Complete, Reboot (Current)&lt;/b&gt;</source>
        <translation>&lt;b&gt;%1. Installation abgeschlossen, Neustart (aktuell)&lt;/b&gt;</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&lt;b&gt;%1. Installation Failed&lt;/b&gt;</source>
        <translation>&lt;b&gt;%1. Installation fehlgeschlagen&lt;/b&gt;</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Reboot now?</source>
        <translation>Jetzt neu starten?</translation>
    </message>
    <message>
        <location filename="../download/engine_download.cpp" line="+11"/>
        <source>there is no scratch folder for the download</source>
        <translation>es gibt keinen Arbeitsordner für den Download</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>the file from %1 does not match its published checksum: %2 expected %3, the file has %4</source>
        <translation>die Datei von %1 stimmt nicht mit ihrer veröffentlichten Prüfsumme überein: %2 %3 erwartet, die Datei hat %4</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the file from %1 is not %2: what arrived is %3</source>
        <translation>die Datei von %1 sollte %2 sein, angekommen ist aber %3</translation>
    </message>
    <message>
        <location filename="../app/session.cpp" line="+72"/>
        <location line="+29"/>
        <source>the account that asked for root is unknown</source>
        <translation>das Konto, das Root-Rechte angefordert hat, ist unbekannt</translation>
    </message>
    <message>
        <location line="-27"/>
        <source>%1 is not an absolute path</source>
        <translation>%1 ist kein absoluter Pfad</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 does not exist</source>
        <translation>%1 existiert nicht</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is not a socket</source>
        <translation>%1 ist kein Socket</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 belongs to user %2, not to user %3 who asked</source>
        <translation>%1 gehört dem Benutzer %2, nicht dem anfragenden Benutzer %3</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 is not a folder</source>
        <translation>%1 ist kein Ordner</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 can be changed by other users</source>
        <translation>%1 kann von anderen Benutzern geändert werden</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>the socket is served by user %1, not by user %2 who asked</source>
        <translation>der Socket wird vom Benutzer %1 bereitgestellt, nicht vom anfragenden Benutzer %2</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>%1 is too long for a socket&apos;s path</source>
        <translation>%1 ist zu lang für den Pfad eines Sockets</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 cannot be reached: %2</source>
        <translation>%1 ist nicht erreichbar: %2</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1: who serves it cannot be told: %2</source>
        <translation>%1: Wer ihn bereitstellt, lässt sich nicht ermitteln: %2</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>DISPLAY is not set</source>
        <translation>DISPLAY ist nicht gesetzt</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>the X display %1 refused the connection (no server there, or no authorization for it)</source>
        <translation>die X-Anzeige %1 hat die Verbindung abgelehnt (dort läuft kein Server, oder es fehlt die Berechtigung dafür)</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>no Wayland socket was passed</source>
        <translation>es wurde kein Wayland-Socket übergeben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the Wayland socket was refused: %1</source>
        <translation>der Wayland-Socket wurde abgelehnt: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ostrakin cannot open its window: %1, and %2.</source>
        <translation>Ostrakin kann sein Fenster nicht öffnen: %1, und %2.</translation>
    </message>
    <message>
        <location filename="../catalogue/releaseindex.cpp" line="-171"/>
        <source>Checking the signature of %1</source>
        <translation>Prüfen der Signatur von %1</translation>
    </message>
    <message>
        <location line="+34"/>
        <location line="+286"/>
        <source>bad signature: %1 is not what %2 signed</source>
        <translation>ungültige Signatur: %1 ist nicht das, was %2 signiert hat</translation>
    </message>
    <message>
        <location line="-283"/>
        <location line="+291"/>
        <source>unknown key: %1 is signed with key %2, which is not %3&apos;s signing key</source>
        <translation>unbekannter Schlüssel: %1 ist mit dem Schlüssel %2 signiert, der nicht der Signaturschlüssel von %3 ist</translation>
    </message>
    <message>
        <location line="-286"/>
        <source>unknown key: %1 is signed with key %2, not with %3&apos;s signing key %4</source>
        <translation>unbekannter Schlüssel: %1 ist mit dem Schlüssel %2 signiert, nicht mit dem Signaturschlüssel %4 von %3</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+286"/>
        <source>the signature could not be checked: %1</source>
        <translation>die Signatur konnte nicht geprüft werden: %1</translation>
    </message>
    <message>
        <location line="-275"/>
        <source>the signature %1 is missing</source>
        <translation>die Signatur %1 fehlt</translation>
    </message>
    <message>
        <location line="+99"/>
        <source>the signed list %1 does not name %2</source>
        <translation>die signierte Liste %1 nennt %2 nicht</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>changed file: %1 does not match the signed list %2 (SHA-256 %3 expected, it has %4)</source>
        <translation>veränderte Datei: %1 stimmt nicht mit der signierten Liste %2 überein (SHA-256 %3 erwartet, die Datei hat %4)</translation>
    </message>
    <message>
        <location line="+19"/>
        <location line="+11"/>
        <source>Finding the file in %1</source>
        <translation>Suchen der Datei in %1</translation>
    </message>
    <message>
        <location line="-10"/>
        <source>not in the list: %1 names no file %2</source>
        <translation>nicht in der Liste: %1 nennt keine Datei %2</translation>
    </message>
    <message>
        <location line="+89"/>
        <source>Finding %1 %2</source>
        <translation>Suchen von %1 %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>neither %1 nor the archive %2 has this release</source>
        <translation>weder %1 noch das Archiv %2 hat diese Version</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 does not have this release</source>
        <translation>%1 hat diese Version nicht</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>The files were verified against %1&apos;s signing key, the key of %2 (%3).</source>
        <translation>Die Dateien wurden mit dem Signaturschlüssel von %1 geprüft, dem Schlüssel von %2 (%3).</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The files were verified against %1&apos;s signing key.</source>
        <translation>Die Dateien wurden mit dem Signaturschlüssel von %1 geprüft.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The files were not verified against a published checksum.</source>
        <translation>Die Dateien wurden nicht anhand einer veröffentlichten Prüfsumme geprüft.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The files match the checksum published by %1.</source>
        <translation>Die Dateien stimmen mit der von %1 veröffentlichten Prüfsumme überein.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>They were not verified against a signing key: its keyring is not installed.</source>
        <translation>Sie wurden nicht mit einem Signaturschlüssel geprüft: Sein Schlüsselbund ist nicht installiert.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>They were not verified against a signing key: Ostrakin has no key for this release, which was found on the server.</source>
        <translation>Sie wurden nicht mit einem Signaturschlüssel geprüft: Ostrakin hat keinen Schlüssel für diese Version, die auf dem Server gefunden wurde.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The image was verified against %1&apos;s signing key.</source>
        <translation>Das Abbild wurde mit dem Signaturschlüssel von %1 geprüft.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The image matches the checksum published by %1. It was not verified against a signing key.</source>
        <translation>Das Abbild stimmt mit der von %1 veröffentlichten Prüfsumme überein. Es wurde nicht mit einem Signaturschlüssel geprüft.</translation>
    </message>
    <message>
        <location filename="../install/imagesource.cpp" line="-141"/>
        <source>uncompressed</source>
        <translation>unkomprimiert</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Disk images (%1)</source>
        <translation>Abbilder (%1)</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../window/filechooser.cpp" line="+33"/>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <location line="+114"/>
        <source>%1 is empty.</source>
        <translation>%1 ist leer.</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>%1 does not decompress as %2 data: %3</source>
        <translation>%1 lässt sich nicht als %2-Daten entpacken: %3</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1 holds only %2 bytes, too few for a disk image.</source>
        <translation>%1 enthält nur %2 Bytes, zu wenig für ein Abbild.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 is a web page or other markup, not a disk image. A download may have brought the server&apos;s page instead of the image.</source>
        <translation>%1 ist eine Webseite oder anderes Markup, kein Abbild. Möglicherweise hat ein Download die Seite des Servers statt des Abbilds geliefert.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 is a text file, not a disk image.</source>
        <translation>%1 ist eine Textdatei, kein Abbild.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The image holds %1 (%2 bytes), but %3 holds only %4 (%5 bytes).</source>
        <translation>Das Abbild umfasst %1 (%2 Bytes), %3 fasst aber nur %4 (%5 Bytes).</translation>
    </message>
    <message>
        <location filename="../install/engine_stickcheck.cpp" line="+26"/>
        <source>Checking the stick, please wait...</source>
        <translation>Der USB-Stick wird geprüft, bitte warten...</translation>
    </message>
    <message>
        <source>&lt;b&gt;Checked:&lt;/b&gt; 0 of %1 files</source>
        <translation type="vanished">&lt;b&gt;Geprüft:&lt;/b&gt; 0 von %1 Dateien</translation>
    </message>
    <message>
        <location filename="../window/progresspage.cpp" line="-73"/>
        <source>&lt;b&gt;Reading back:&lt;/b&gt; %1</source>
        <translation>&lt;b&gt;Zurücklesen:&lt;/b&gt; %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&lt;b&gt;Checked:&lt;/b&gt; %1 of %2 files</source>
        <translation>&lt;b&gt;Geprüft:&lt;/b&gt; %1 von %2 Dateien</translation>
    </message>
    <message numerus="yes">
        <location filename="../install/engine_stickcheck.cpp" line="+22"/>
        <source>Checking the stick: passed. %n file(s) read back from the stick hold what was written.</source>
        <translation>
            <numerusform>Prüfung des USB-Sticks bestanden: %n vom USB-Stick zurückgelesene Datei enthält, was geschrieben wurde.</numerusform>
            <numerusform>Prüfung des USB-Sticks bestanden: %n vom USB-Stick zurückgelesene Dateien enthalten, was geschrieben wurde.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../install/persistence.cpp" line="+142"/>
        <source>The live system cannot keep its changes on this stick: it looks for its file by the stick&apos;s label &quot;%1&quot;, and never finds it with a label that holds a blank or characters other than letters, digits, &quot;_&quot;, &quot;.&quot; and &quot;-&quot;. Give the stick such a label (or none) to keep changes.</source>
        <translation>Das Live-System kann seine Änderungen auf diesem USB-Stick nicht behalten: Es sucht seine Datei anhand der Bezeichnung „%1“ des USB-Sticks und findet sie nie, wenn die Bezeichnung ein Leerzeichen oder andere Zeichen als Buchstaben, Ziffern, „_“, „.“ und „-“ enthält. Geben Sie dem USB-Stick eine solche Bezeichnung (oder keine), um Änderungen zu behalten.</translation>
    </message>
    <message>
        <location line="+91"/>
        <source>The stick keeps the changes made in the live system on its partition %1, labelled &quot;persistence&quot;, with %2 MiB for them.</source>
        <translation>Der USB-Stick behält die im Live-System vorgenommenen Änderungen auf seiner Partition %1 mit der Bezeichnung „persistence“, mit %2 MiB dafür.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The stick keeps the changes made in the live system: the file %1 it already held is kept as it is, with %2 MiB for changes.</source>
        <translation>Der USB-Stick behält die im Live-System vorgenommenen Änderungen: Die bereits vorhandene Datei %1 bleibt, wie sie ist, mit %2 MiB für Änderungen.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The stick keeps the changes made in the live system: %1 MiB are kept for them in the file %2.</source>
        <translation>Der USB-Stick behält die im Live-System vorgenommenen Änderungen: Dafür sind %1 MiB in der Datei %2 vorgesehen.</translation>
    </message>
    <message>
        <location filename="../install/persistencefile.cpp" line="+94"/>
        <source>it is empty</source>
        <translation>sie ist leer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>it holds no file system for changes (%1 MiB)</source>
        <translation>sie enthält kein Dateisystem für Änderungen (%1 MiB)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>its file system is too small to keep changes in (less than %1 MiB)</source>
        <translation>ihr Dateisystem ist zu klein, um Änderungen darin zu behalten (weniger als %1 MiB)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>its file system is larger than the file (%1 MiB): the file was cut short</source>
        <translation>ihr Dateisystem ist größer als die Datei (%1 MiB): Die Datei wurde abgeschnitten</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Making the file system for the live system&apos;s changes</source>
        <translation>Anlegen des Dateisystems für die Änderungen des Live-Systems</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+4"/>
        <source>The folder %1 could not be created.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>mkfs.ext4 failed: %1</source>
        <translation>mkfs.ext4 ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Telling %1 to keep the changes</source>
        <translation>Anpassen von %1, damit die Änderungen behalten werden</translation>
    </message>
    <message>
        <location filename="../install/rawdisk.cpp" line="+73"/>
        <location line="+25"/>
        <source>%1 is not a block device.</source>
        <translation>%1 ist kein Blockgerät.</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>%1 is in use: a partition of it is still mounted, or another program holds it open (%2).</source>
        <translation>%1 wird verwendet: Eine seiner Partitionen ist noch eingehängt, oder ein anderes Programm hält es geöffnet (%2).</translation>
    </message>
    <message>
        <location line="+114"/>
        <source>the device ended before the image did</source>
        <translation>das Gerät endete vor dem Abbild</translation>
    </message>
    <message>
        <location filename="../install/stickcheck.cpp" line="-362"/>
        <source>Checking the stick</source>
        <translation>Prüfen des USB-Sticks</translation>
    </message>
    <message>
        <location line="+130"/>
        <source>Reading the disk image %1 again</source>
        <translation>Erneutes Lesen des Abbilds %1</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>7z gave back other files than the disk image listed.</source>
        <translation>7z lieferte andere Dateien, als das Abbild aufführte.</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>%1 could not be read back from the stick: %2. The stick may be faulty.</source>
        <translation>%1 konnte nicht vom USB-Stick zurückgelesen werden: %2. Der USB-Stick ist möglicherweise defekt.</translation>
    </message>
    <message>
        <location line="+205"/>
        <source>The stick gave back different data for %1 than was written. The stick may be faulty, or smaller than it claims.</source>
        <translation>Der USB-Stick lieferte für %1 andere Daten zurück, als geschrieben wurden. Der USB-Stick ist möglicherweise defekt oder kleiner, als er angibt.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 was written to the stick but is no longer on it. The stick may have lost it, or another program removed it.</source>
        <translation>%1 wurde auf den USB-Stick geschrieben, ist aber nicht mehr darauf. Der USB-Stick hat die Datei möglicherweise verloren, oder ein anderes Programm hat sie entfernt.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The stick itself changed data after it was written: do not trust it with files. What else it holds, your own files too, may be damaged; copy them off and check them.</source>
        <translation>Der USB-Stick selbst hat Daten verändert, nachdem sie geschrieben wurden: Vertrauen Sie ihm keine Dateien an. Was er sonst enthält, auch Ihre eigenen Dateien, ist möglicherweise beschädigt; kopieren Sie es auf ein anderes Laufwerk und prüfen Sie es.</translation>
    </message>
    <message>
        <location filename="../system/diskidentity.cpp" line="+107"/>
        <source>%1 is no longer there.</source>
        <translation>%1 ist nicht mehr vorhanden.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 was %2, now %3.</source>
        <translation>%1 war %2, jetzt %3.</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+1"/>
        <location line="+140"/>
        <location line="+1"/>
        <source>none</source>
        <translation>nicht vorhanden</translation>
    </message>
    <message>
        <location line="-139"/>
        <source>The disk&apos;s node</source>
        <translation>Der Geräteknoten des Laufwerks</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Its device number</source>
        <translation>Seine Gerätenummer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Its sequence number</source>
        <translation>Seine Sequenznummer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Its serial number</source>
        <translation>Seine Seriennummer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Its model</source>
        <translation>Sein Modell</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Its size</source>
        <translation>Seine Größe</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+1"/>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Its partition table</source>
        <translation>Seine Partitionstabelle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Its partition table&apos;s identifier</source>
        <translation>Die Kennung seiner Partitionstabelle</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>%1 has appeared.</source>
        <translation>%1 ist hinzugekommen.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 is gone.</source>
        <translation>%1 ist verschwunden.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The file system of %1</source>
        <translation>Das Dateisystem von %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The UUID of %1</source>
        <translation>Die UUID von %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The PARTUUID of %1</source>
        <translation>Die PARTUUID von %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The label of %1</source>
        <translation>Die Bezeichnung von %1</translation>
    </message>
    <message>
        <location line="+37"/>
        <location line="+21"/>
        <location line="+26"/>
        <source>%1 could not be opened: %2</source>
        <translation>%1 konnte nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <location line="-36"/>
        <source>%1 is locked by another program that is changing it.</source>
        <translation>%1 ist von einem anderen Programm gesperrt, das es gerade verändert.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 or one of its partitions is in use: it is mounted somewhere, used as swap, carries another device, or another program holds it.</source>
        <translation>%1 oder eine seiner Partitionen wird verwendet: Es ist irgendwo eingehängt, dient als Swap-Bereich, trägt ein anderes Gerät, oder ein anderes Programm belegt es.</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>%1 is not claimed.</source>
        <translation>%1 ist nicht exklusiv geöffnet.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1 is no block device.</source>
        <translation>%1 ist kein Blockgerät.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 now names another device.</source>
        <translation>%1 bezeichnet jetzt ein anderes Gerät.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 now names another device (%2, shown was %3).</source>
        <translation>%1 bezeichnet jetzt ein anderes Gerät (%2, angezeigt war %3).</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 now holds another disk (sequence number %2, shown was %3).</source>
        <translation>%1 steht jetzt für ein anderes Laufwerk (Sequenznummer %2, angezeigt war %3).</translation>
    </message>
    <message>
        <location filename="../system/diskuse.cpp" line="+170"/>
        <source>%1 is mounted at %2.</source>
        <translation>%1 ist unter %2 eingehängt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is mounted at %2 in another mount namespace (by another program or container).</source>
        <translation>%1 ist in einem anderen Mount-Namensraum unter %2 eingehängt (von einem anderen Programm oder Container).</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 is in use as swap.</source>
        <translation>%1 wird als Swap-Bereich verwendet.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 carries the device %2 (device-mapper, LVM or RAID).</source>
        <translation>%1 trägt das Gerät %2 (device-mapper, LVM oder RAID).</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 is open in the program %2 (pid %3).</source>
        <translation>%1 ist im Programm %2 geöffnet (PID %3).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(gone)</source>
        <translation>(beendet)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 is held open exclusively by another program.</source>
        <translation>%1 wird von einem anderen Programm exklusiv geöffnet gehalten.</translation>
    </message>
    <message>
        <location filename="../unpack/fatlimit.cpp" line="+20"/>
        <source>Checking the image&apos;s files against the stick</source>
        <translation>Abgleichen der Dateien des Abbilds mit dem USB-Stick</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 is %2; a FAT32 stick holds files up to 4 GB.</source>
        <translation>%1 ist %2 groß; ein FAT32-USB-Stick nimmt nur Dateien bis 4 GB auf.</translation>
    </message>
    <message>
        <location filename="../window/keyboard.cpp" line="+183"/>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Disk image type</source>
        <translation>Art des Abbilds</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Disk image file</source>
        <translation>Abbilddatei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Welcome</source>
        <translation>Willkommen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <location filename="../install/wholewrite.cpp" line="-251"/>
        <source>Checking %1: reading it back</source>
        <translation>Prüfen von %1: Zurücklesen</translation>
    </message>
    <message>
        <location filename="../window/progresspage.cpp" line="-11"/>
        <source>%1 of %2 read back</source>
        <translation>%1 von %2 zurückgelesen</translation>
    </message>
    <message>
        <location filename="../install/wholewrite.cpp" line="+2"/>
        <source>Finishing %1: flushing the writes</source>
        <translation>Abschließen von %1: endgültiges Schreiben der Daten</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Writing %1 to %2</source>
        <translation>Schreiben von %1 auf %2</translation>
    </message>
    <message>
        <location filename="../window/progresspage.cpp" line="+2"/>
        <source>%1 of %2 written</source>
        <translation>%1 von %2 geschrieben</translation>
    </message>
    <message>
        <source>%1 written (%2% of the file read)</source>
        <translation type="vanished">%1 geschrieben (%2 % der Datei gelesen)</translation>
    </message>
    <message>
        <location line="-140"/>
        <source>%1/s</source>
        <translation>%1/s</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 left</source>
        <translation>noch %1</translation>
    </message>
    <message>
        <location filename="../install/wholewrite.cpp" line="+30"/>
        <source>%1 is incomplete: it now holds part of an image and will not start. Write the image again, or choose the stick in the drive list and prepare it as an ordinary FAT stick.</source>
        <translation>%1 ist unvollständig: Es enthält jetzt nur einen Teil eines Abbilds und startet nicht. Schreiben Sie das Abbild erneut, oder wählen Sie den USB-Stick in der Laufwerksliste und bereiten Sie ihn als gewöhnlichen FAT-USB-Stick vor.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1 failed:</source>
        <translation>%1 fehlgeschlagen:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Checked: the stick holds the image exactly.</source>
        <translation>Geprüft: Der USB-Stick enthält das Abbild genau.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The check failed: what %1 holds differs from the image from byte %2 on. The stick may be failing; write the image again or use another stick.</source>
        <translation>Die Prüfung ist fehlgeschlagen: Der Inhalt von %1 weicht ab Byte %2 vom Abbild ab. Der USB-Stick ist möglicherweise defekt; schreiben Sie das Abbild erneut oder verwenden Sie einen anderen USB-Stick.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The image matches the SHA-256 sum published beside it.</source>
        <translation>Das Abbild stimmt mit der daneben veröffentlichten SHA-256-Summe überein.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The image does NOT match the SHA-256 sum published beside it (%1, the image has %2): it may be damaged or not the one published.</source>
        <translation>Das Abbild stimmt NICHT mit der daneben veröffentlichten SHA-256-Summe überein (%1, das Abbild hat %2): Es ist möglicherweise beschädigt oder nicht das veröffentlichte.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>A stick written this way needs no uninstall. To make it an ordinary FAT stick again, choose it in the drive list and prepare it.</source>
        <translation>Ein so beschriebener USB-Stick muss nicht deinstalliert werden. Um ihn wieder zu einem gewöhnlichen FAT-USB-Stick zu machen, wählen Sie ihn in der Laufwerksliste und bereiten Sie ihn vor.</translation>
    </message>
    <message>
        <source>After rebooting, select the USB boot option in the BIOS boot menu.
Reboot now?</source>
        <translation type="vanished">Wählen Sie nach dem Neustart im Startmenü des BIOS das Starten von USB.
Jetzt neu starten?</translation>
    </message>
    <message>
        <location line="+60"/>
        <source>%1 is not a disk image</source>
        <translation>%1 ist kein Abbild</translation>
    </message>
    <message>
        <location line="-17"/>
        <location line="+18"/>
        <location line="+11"/>
        <location line="+51"/>
        <source>Nothing was written.</source>
        <translation>Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="-177"/>
        <source>Erase %1?</source>
        <translation>%1 löschen?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Everything on %1 (%2) is erased and replaced by %3.</source>
        <translation>Alles auf %1 (%2) wird gelöscht und durch %3 ersetzt.</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>After rebooting, select the USB boot option in the BIOS boot menu.</source>
        <translation>Wählen Sie nach dem Neustart im Startmenü des BIOS das Starten von USB.</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>%1 is not there</source>
        <translation>%1 ist nicht vorhanden</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The image does not fit on %1</source>
        <translation>Das Abbild passt nicht auf %1</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>The window was closed before the write began. Nothing was written: %1 is as it was.</source>
        <translation>Das Fenster wurde geschlossen, bevor das Schreiben begann. Es wurde nichts geschrieben: %1 ist unverändert.</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>%1 is in use by a program.</source>
        <translation>%1 wird von einem Programm verwendet.</translation>
    </message>
    <message>
        <location line="-50"/>
        <location line="+52"/>
        <source>%1 has changed or is in use</source>
        <translation>%1 hat sich verändert oder wird verwendet</translation>
    </message>
    <message>
        <location line="+53"/>
        <source>The stick does not hold the image.</source>
        <translation>Der USB-Stick enthält das Abbild nicht.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The write to %1 was stopped before anything was written.</source>
        <translation>Das Schreiben auf %1 wurde abgebrochen, bevor etwas geschrieben wurde.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The write to %1 was stopped.</source>
        <translation>Das Schreiben auf %1 wurde abgebrochen.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The image was written whole to %1, but its check was stopped: the stick was not read back.</source>
        <translation>Das Abbild wurde vollständig auf %1 geschrieben, aber seine Prüfung wurde abgebrochen: Der USB-Stick wurde nicht zurückgelesen.</translation>
    </message>
    <message>
        <location line="-98"/>
        <location line="+101"/>
        <source>Writing stopped</source>
        <translation>Schreiben abgebrochen</translation>
    </message>
    <message>
        <location filename="../app/listed.cpp" line="+63"/>
        <source>Keeping the drive list</source>
        <translation>Speichern der Laufwerksliste</translation>
    </message>
    <message>
        <location filename="../catalogue/feedcache.cpp" line="+83"/>
        <source>Ostrakin does not cache the release feeds in %1: it is not owned by root, or others can write to it.</source>
        <translation>Ostrakin speichert die Versionslisten nicht in %1 zwischen: Der Ordner gehört nicht root, oder andere können hineinschreiben.</translation>
    </message>
    <message>
        <location filename="../catalogue/seenreleases.cpp" line="+47"/>
        <source>Ostrakin ignores the file %1: it or its folder is not owned by root, or others can write to it.</source>
        <translation>Ostrakin übergeht die Datei %1: Die Datei oder ihr Ordner gehört nicht root, oder andere können hineinschreiben.</translation>
    </message>
    <message>
        <location line="+77"/>
        <source>the Release file of %1 has no date, and this computer has seen one of %2</source>
        <translation>die Release-Datei von %1 hat kein Datum, und dieser Computer hat bereits eine vom %2 gesehen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the Release file of %1 is dated %2, older than the one of %3 this computer has seen; the mirror is out of date or its files were replayed</source>
        <translation>die Release-Datei von %1 ist vom %2, älter als die vom %3, die dieser Computer bereits gesehen hat; der Spiegelserver ist veraltet, oder seine Dateien wurden erneut eingespielt</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>the signed list %1 names %2, older than %3 this computer has seen; the mirror is out of date or its files were replayed</source>
        <translation>die signierte Liste %1 nennt %2, älter als das bereits auf diesem Computer gesehene %3; der Spiegelserver ist veraltet, oder seine Dateien wurden erneut eingespielt</translation>
    </message>
    <message>
        <location filename="../download/failurehint.cpp" line="+33"/>
        <source>Check that this computer reaches the network (a cable, the wireless connection, a proxy).</source>
        <translation>Prüfen Sie, ob dieser Computer das Netzwerk erreicht (Kabel, WLAN-Verbindung, Proxy).</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Or name another mirror of this server in %1, under [servers]: %2=&lt;address of the mirror&gt;</source>
        <translation>Oder nennen Sie in %1 unter [servers] einen anderen Spiegelserver dieses Servers: %2=&lt;Adresse des Spiegelservers&gt;</translation>
    </message>
    <message>
        <location filename="../install/persistpartition.cpp" line="+128"/>
        <source>Making the file system for the live system&apos;s changes on %1</source>
        <translation>Anlegen des Dateisystems für die Änderungen des Live-Systems auf %1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Writing %1 onto %2</source>
        <translation>Schreiben von %1 auf %2</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>The scratch folder %1 has a name debugfs cannot be given.</source>
        <translation>Der Arbeitsordner %1 hat einen Namen, der sich debugfs nicht übergeben lässt.</translation>
    </message>
    <message>
        <location filename="../install/stickrecord.cpp" line="+58"/>
        <source>Taking away the record of the install</source>
        <translation>Entfernen des Installationsvermerks</translation>
    </message>
    <message>
        <location filename="../system/sourcefile.cpp" line="-17"/>
        <source>%1 is a named pipe (FIFO), not a file: Ostrakin reads only regular files and block devices.</source>
        <translation>%1 ist eine benannte Pipe (FIFO), keine Datei: Ostrakin liest nur reguläre Dateien und Blockgeräte.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 is not a regular file: Ostrakin reads only regular files and block devices.</source>
        <translation>%1 ist keine reguläre Datei: Ostrakin liest nur reguläre Dateien und Blockgeräte.</translation>
    </message>
    <message>
        <location filename="../window/filechooser.cpp" line="+5"/>
        <source>ISO images</source>
        <translation>ISO-Abbilder</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Floppy images</source>
        <translation>Diskettenabbilder</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Kernels</source>
        <translation>Kernel</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Initial RAM disks</source>
        <translation>Initiale RAM-Disks</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Boot configurations</source>
        <translation>Startkonfigurationen</translation>
    </message>
    <message>
        <location filename="../window/keptimageslist.cpp" line="-22"/>
        <source>%1 (%2, %3)</source>
        <translation>%1 (%2, %3)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Free space on the stick: unknown</source>
        <translation>Freier Platz auf dem USB-Stick: unbekannt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Free space on the stick: %1</source>
        <translation>Freier Platz auf dem USB-Stick: %1</translation>
    </message>
    <message>
        <location line="+14"/>
        <location line="+7"/>
        <source>Kept images</source>
        <translation>Abgelegte Abbilder</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>Images kept on %1</source>
        <translation>Auf %1 abgelegte Abbilder</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Removing a kept image</source>
        <translation>Entfernen eines abgelegten Abbilds</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Kept images…</source>
        <translation>Abgelegte Abbilder…</translation>
    </message>
    <message>
        <location filename="../install/persiststeps.cpp" line="-112"/>
        <source>Keep the live system&apos;s changes?</source>
        <translation>Änderungen des Live-Systems behalten?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The live system can keep its changes in a file of %1 MiB on the stick.</source>
        <translation>Das Live-System kann seine Änderungen in einer Datei von %1 MiB auf dem USB-Stick behalten.</translation>
    </message>
    <message>
        <location filename="../download/curlcalls.cpp" line="+61"/>
        <source>libcurl could not be loaded: %1</source>
        <translation>libcurl konnte nicht geladen werden: %1</translation>
    </message>
    <message>
        <location filename="../install/blockpipeline.cpp" line="+114"/>
        <source>The SHA-256 sum of a block could not be taken: libcrypto (package libssl3) is missing or broken.</source>
        <translation>Die SHA-256-Summe eines Blocks ließ sich nicht bilden: libcrypto (Paket libssl3) fehlt oder ist beschädigt.</translation>
    </message>
</context>
<context>
    <name>WriteImageDialog</name>
    <message>
        <location filename="../window/writeimagedialog.cpp" line="+25"/>
        <source>Write the image over %1?</source>
        <translation>%1 mit dem Abbild überschreiben?</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Erase and write</source>
        <translation>Löschen und schreiben</translation>
    </message>
    <message>
        <source>no model name</source>
        <translation type="vanished">kein Modellname</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>size known once decompressed</source>
        <translation>Größe erst nach dem Entpacken bekannt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The image %1 (%2, %3) is to be written as it is over the whole of %4 (%5, %6).</source>
        <translation>Das Abbild %1 (%2, %3) soll unverändert über das ganze Laufwerk %4 (%5, %6) geschrieben werden.</translation>
    </message>
    <message>
        <source>It has no partitions.</source>
        <translation type="vanished">Es hat keine Partitionen.</translation>
    </message>
    <message>
        <source>It holds:</source>
        <translation type="vanished">Es enthält:</translation>
    </message>
    <message>
        <source>unknown file system</source>
        <translation type="vanished">unbekanntes Dateisystem</translation>
    </message>
    <message>
        <source>%1: %2, no label</source>
        <translation type="vanished">%1: %2, keine Bezeichnung</translation>
    </message>
    <message>
        <source>%1: %2, label &quot;%3&quot;</source>
        <translation type="vanished">%1: %2, Bezeichnung „%3“</translation>
    </message>
    <message>
        <source>, mounted at %1</source>
        <translation type="vanished">, eingehängt unter %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Everything on %1 will be erased.</source>
        <translation>Alles auf %1 wird gelöscht.</translation>
    </message>
</context>
<context>
    <name>cli</name>
    <message>
        <location filename="../app/cli.cpp" line="-174"/>
        <source>ostrakin: %1 Try &quot;ostrakin --help&quot;.</source>
        <translation>ostrakin: %1 Siehe „ostrakin --help“.</translation>
    </message>
    <message>
        <location line="+105"/>
        <source>no FAT file system: Prepare makes one (erasing the disk)</source>
        <translation>kein FAT-Dateisystem: Vorbereiten legt eines an (und löscht dabei das Laufwerk)</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Drives:</source>
        <translation>Laufwerke:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Not offered:</source>
        <translation>Nicht angeboten:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Distributions:</source>
        <translation>Distributionen:</translation>
    </message>
    <message>
        <location line="+103"/>
        <source>ostrakin: must be run as root (through sudo, pkexec or run0).</source>
        <translation>ostrakin: muss mit Root-Rechten laufen (über sudo, pkexec oder run0).</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>--keep-whole goes with install only.</source>
        <translation>--keep-whole gehört nur zu install.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>--images goes with list only.</source>
        <translation>--images gehört nur zu list.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>remove-image takes a kept image&apos;s name and --drive.</source>
        <translation>remove-image braucht den Namen eines behaltenen Abbilds und --drive.</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>--keep-whole goes with --iso and --drive only.</source>
        <translation>--keep-whole gehört nur zu --iso und --drive.</translation>
    </message>
    <message>
        <location line="-139"/>
        <source>No hard-disk install is on record.</source>
        <translation>Es ist keine Installation auf der Festplatte vermerkt.</translation>
    </message>
    <message>
        <source>Remove the hard-disk install?</source>
        <translation type="vanished">Die Installation auf der Festplatte entfernen?</translation>
    </message>
    <message>
        <source>The boot menu entry and the files of the earlier install are removed.</source>
        <translation type="vanished">Der Eintrag im Startmenü und die Dateien der früheren Installation werden entfernt.</translation>
    </message>
    <message>
        <location line="-116"/>
        <source>%1 is not there.</source>
        <translation>%1 ist nicht vorhanden.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 lies on a fixed internal disk; Ostrakin writes only to a removable or USB drive, or to a disk image.</source>
        <translation>%1 liegt auf einer fest eingebauten Festplatte; Ostrakin schreibt nur auf ein Wechsel- oder USB-Laufwerk oder in ein Abbild.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 is on the disk that holds the running system.</source>
        <translation>%1 liegt auf der Festplatte des laufenden Systems.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 has changed since it was listed: %2</source>
        <translation>%1 hat sich verändert, seit es aufgeführt wurde: %2</translation>
    </message>
    <message>
        <location filename="../app/clireporter.cpp" line="+79"/>
        <source>%1...
</source>
        <translation>%1...
</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>%1 s left</source>
        <translation>noch %1 s</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Erasing %1: %2
</source>
        <translation>Löschen von %1: %2
</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>%1: %2 (answered with its default; use --yes)
</source>
        <translation>%1: %2 (mit der Vorgabe beantwortet; verwenden Sie --yes)
</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Failed: %1
Reason: %2
</source>
        <translation>Fehlgeschlagen: %1
Grund: %2
</translation>
    </message>
</context>
<context>
    <name>clikept</name>
    <message>
        <location filename="../app/clikept.cpp" line="+28"/>
        <source>Failed: %1
Reason: %2</source>
        <translation>Fehlgeschlagen: %1
Grund: %2</translation>
    </message>
    <message>
        <location line="+45"/>
        <location line="+14"/>
        <source>Nothing was removed.</source>
        <translation>Es wurde nichts entfernt.</translation>
    </message>
    <message>
        <location line="-5"/>
        <source>Remove the kept image %1?</source>
        <translation>Das behaltene Abbild %1 entfernen?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&quot;%1&quot; (%2) and its menu entries are removed from %3; nothing else on the stick is changed.</source>
        <translation>„%1“ (%2) und seine Menüeinträge werden von %3 entfernt; sonst wird auf dem Stick nichts geändert.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>The kept image was not removed.</source>
        <translation>Das behaltene Abbild wurde nicht entfernt.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 was removed from %2.</source>
        <translation>%1 wurde von %2 entfernt.</translation>
    </message>
</context>
<context>
    <name>engine</name>
    <message>
        <location filename="../engine/steps.cpp" line="+37"/>
        <source>Downloading</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Copying files</source>
        <translation>Kopieren der Dateien</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Installing the boot loader</source>
        <translation>Installieren des Bootloaders</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Checking the stick</source>
        <translation>Prüfen des USB-Sticks</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Writing</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Checking</source>
        <translation>Prüfen</translation>
    </message>
</context>
<context>
    <name>imagefamily</name>
    <message>
        <location filename="../unpack/imagefamily.cpp" line="+90"/>
        <source>Debian live</source>
        <translation>Debian Live</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Ubuntu live (casper)</source>
        <translation>Ubuntu Live (casper)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>dracut live</source>
        <translation>dracut Live</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Arch live (archiso)</source>
        <translation>Arch Live (archiso)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Debian installer</source>
        <translation>Debian-Installer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>FreeBSD</source>
        <translation>FreeBSD</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The Debian installer looks for its files on a CD and cannot start from an image kept in a file; write it whole onto a stick, or unpack it onto the stick.</source>
        <translation>Der Debian-Installer sucht seine Dateien auf einer CD und kann nicht von einem in einer Datei abgelegten Abbild starten; schreiben Sie es als Ganzes auf einen USB-Stick, oder entpacken Sie es auf den USB-Stick.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>FreeBSD cannot start from an image kept in a file: no initrd of its own finds GRUB&apos;s loop device. Write it whole onto a stick.</source>
        <translation>FreeBSD kann nicht von einem in einer Datei abgelegten Abbild starten: Keine eigene Initrd findet das Loop-Gerät von GRUB. Schreiben Sie es als Ganzes auf einen USB-Stick.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The image carries no live system that is known to start from a file; unpack it onto the stick, or write it whole.</source>
        <translation>Das Abbild enthält kein Live-System, von dem bekannt ist, dass es aus einer Datei startet; entpacken Sie es auf den USB-Stick, oder schreiben Sie es als Ganzes.</translation>
    </message>
</context>
<context>
    <name>keptcommands</name>
    <message>
        <location filename="../install/keptcommands.cpp" line="+24"/>
        <source>Finding where %1 is mounted</source>
        <translation>Suchen, wo %1 eingehängt ist</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 is not mounted.</source>
        <translation>%1 ist nicht eingehängt.</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Finding the kept image %1</source>
        <translation>Das behaltene Abbild %1 wird gesucht</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The stick keeps no images.</source>
        <translation>Auf dem Stick sind keine Abbilder behalten.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 images have that name; name one by its file: %2</source>
        <translation>%1 Abbilder haben diesen Namen; nennen Sie eines mit seiner Datei: %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The stick keeps no image named %1. Kept: %2</source>
        <translation>Auf dem Stick ist kein Abbild namens %1 behalten. Behalten: %2</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Free: %1
</source>
        <translation>Frei: %1
</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
</context>
<context>
    <name>keptimages</name>
    <message>
        <location filename="../install/keptimages.cpp" line="+67"/>
        <source>Writing %1</source>
        <translation>Schreiben von %1</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Creating the folder %1</source>
        <translation>Anlegen des Ordners %1</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>Making the GRUB that starts kept images in BIOS mode</source>
        <translation>Erstellen von GRUB zum Starten abgelegter Abbilder im BIOS-Modus</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>GRUB&apos;s BIOS files are missing; install the packages grub-pc-bin and grub-common.</source>
        <translation>Die BIOS-Dateien von GRUB fehlen; installieren Sie die Pakete grub-pc-bin und grub-common.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>No temporary folder could be made.</source>
        <translation>Es konnte kein temporärer Ordner angelegt werden.</translation>
    </message>
    <message>
        <location line="+52"/>
        <source>Reading the disk image %1</source>
        <translation>Lesen des Abbilds %1</translation>
    </message>
    <message>
        <location line="+67"/>
        <source>Nothing has been written.</source>
        <translation>Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The image&apos;s boot configuration names no Linux kernel that it holds. Nothing has been written.</source>
        <translation>Die Startkonfiguration des Abbilds nennt keinen Linux-Kernel, den es enthält. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>Checking that the image fits on the stick</source>
        <translation>Prüfen, ob das Abbild auf den USB-Stick passt</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The image is 4 GiB or larger, and FAT32 holds no file that large. Write it whole onto a stick instead. Nothing has been written.</source>
        <translation>Das Abbild ist 4 GiB oder größer, und FAT32 nimmt keine so große Datei auf. Schreiben Sie es stattdessen als Ganzes auf einen USB-Stick. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The stick has %1 free, and the image needs %2. Nothing has been written.</source>
        <translation>Auf dem USB-Stick sind %1 frei, und das Abbild benötigt %2. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Copying %1 onto the stick</source>
        <translation>Kopieren von %1 auf den USB-Stick</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Removing %1 from the stick</source>
        <translation>Entfernen von %1 vom USB-Stick</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The stick keeps no image named %1.</source>
        <translation>Auf dem USB-Stick ist kein Abbild namens %1 abgelegt.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Writing the stick&apos;s boot menu</source>
        <translation>Schreiben des Startmenüs des USB-Sticks</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The stick&apos;s file system has no UUID GRUB can find it by (&quot;%1&quot;).</source>
        <translation>Das Dateisystem des USB-Sticks hat keine UUID, anhand derer GRUB es finden kann („%1“).</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>The kept images start only in UEFI mode: GRUB&apos;s BIOS files are missing. Install the package grub-pc-bin and keep an image again to start them in BIOS mode too.</source>
        <translation>Die abgelegten Abbilder starten nur im UEFI-Modus: Die BIOS-Dateien von GRUB fehlen. Installieren Sie das Paket grub-pc-bin und legen Sie erneut ein Abbild ab, damit sie auch im BIOS-Modus starten.</translation>
    </message>
    <message>
        <location line="+52"/>
        <source>%1 will not start with Secure Boot on: its kernel is not signed by Debian, whose shim starts the stick.</source>
        <translation>%1 startet nicht mit eingeschaltetem Secure Boot: Sein Kernel ist nicht von Debian signiert, dessen Shim den USB-Stick startet.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Whether %1 starts with Secure Boot on could not be checked.</source>
        <translation>Ob %1 mit eingeschaltetem Secure Boot startet, konnte nicht geprüft werden.</translation>
    </message>
</context>
<context>
    <name>ostrakin</name>
    <message>
        <location filename="../catalogue/catalogue.cpp" line="+35"/>
        <source>Arch Linux is a lightweight distribution optimized for speed and flexibility.</source>
        <translation>Arch Linux ist eine schlanke Distribution, die auf Geschwindigkeit und Flexibilität ausgelegt ist.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The default version allows for installation over the internet (FTP).</source>
        <translation>Die Standardversion erlaubt die Installation über das Internet (FTP).</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>CentOS is a free Red Hat Enterprise Linux clone.</source>
        <translation>CentOS ist ein freier Nachbau von Red Hat Enterprise Linux.</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+57"/>
        <location line="+67"/>
        <source>The default version allows for both installation over the internet (FTP), or offline installation using pre-downloaded installation ISO files.</source>
        <translation>Die Standardversion erlaubt sowohl die Installation über das Internet (FTP) als auch die Offline-Installation mit vorab heruntergeladenen ISO-Installationsdateien.</translation>
    </message>
    <message>
        <location line="-114"/>
        <source>Damn Small Linux is a minimalist distribution with a total size of 50 MB.</source>
        <translation>Damn Small Linux ist eine minimalistische Distribution mit einer Gesamtgröße von 50 MB.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The Live version loads the entire system into RAM and boots from memory, so installation is not required.</source>
        <translation>Die Live-Version lädt das ganze System in den Arbeitsspeicher und startet von dort, eine Installation ist also nicht nötig.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Debian is a community-developed Linux distribution that supports a wide variety of architectures and offers a large repository of packages.</source>
        <translation>Debian ist eine von der Gemeinschaft entwickelte Linux-Distribution, die sehr viele Architekturen unterstützt und eine große Paketsammlung bietet.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The default version allows for installation over FTP.</source>
        <translation>Die Standardversion erlaubt die Installation über FTP.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Fedora is a Red Hat sponsored community distribution which showcases the latest cutting-edge free/open-source software.</source>
        <translation>Fedora ist eine von Red Hat geförderte Gemeinschaftsdistribution, die die neueste freie und quelloffene Software zeigt.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The Live version allows for booting in Live mode. The NetInstall version allows for both installation over the internet (FTP), or offline installation using pre-downloaded installation ISO files.</source>
        <translation>Die Live-Version erlaubt den Start im Live-Modus. Die NetInstall-Version erlaubt sowohl die Installation über das Internet (FTP) als auch die Offline-Installation mit vorab heruntergeladenen ISO-Installationsdateien.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>FreeBSD is a general-purpose Unix-like operating system designed for scalability and performance.</source>
        <translation>FreeBSD ist ein unixartiges Allzweck-Betriebssystem, das auf Skalierbarkeit und Leistung ausgelegt ist.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Frugalware is a general-purpose Slackware-based distro for advanced users.</source>
        <translation>Frugalware ist eine auf Slackware beruhende Allzweck-Distribution für fortgeschrittene Benutzer.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The default option allows for both installation over the internet (FTP), or offline installation using pre-downloaded installation ISO files.</source>
        <translation>Die Standardauswahl erlaubt sowohl die Installation über das Internet (FTP) als auch die Offline-Installation mit vorab heruntergeladenen ISO-Installationsdateien.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Linux Mint is a user-friendly Ubuntu-based distribution which includes additional proprietary codecs and other software by default.</source>
        <translation>Linux Mint ist eine benutzerfreundliche, auf Ubuntu beruhende Distribution, die von Haus aus zusätzliche proprietäre Codecs und weitere Software mitbringt.</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+64"/>
        <source>The Live version allows for booting in Live mode.</source>
        <translation>Die Live-Version erlaubt den Start im Live-Modus.</translation>
    </message>
    <message>
        <location line="-54"/>
        <source>Mandriva is a user-friendly distro formerly known as Mandrake Linux.</source>
        <translation>Mandriva ist eine benutzerfreundliche Distribution, früher bekannt als Mandrake Linux.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The Live version allows for booting in Live mode. The NetInstall version allows for installation over the internet (FTP) pre-downloaded &lt;a href=&quot;%1&quot;&gt;&quot;Free&quot; iso image files&lt;/a&gt;.</source>
        <translation>Die Live-Version erlaubt den Start im Live-Modus. Die NetInstall-Version erlaubt die Installation über das Internet (FTP) oder mit vorab heruntergeladenen &lt;a href=&quot;%1&quot;&gt;„Free“-ISO-Abbilddateien&lt;/a&gt;.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>NetBSD is a Unix-like operating system which focuses on portability.</source>
        <translation>NetBSD ist ein unixartiges Betriebssystem, dessen Schwerpunkt die Portierbarkeit ist.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The default version allows for both installation over the internet (FTP), or using pre-downloaded installation ISO files.</source>
        <translation>Die Standardversion erlaubt sowohl die Installation über das Internet (FTP) als auch mit vorab heruntergeladenen ISO-Installationsdateien.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>openSUSE is a user-friendly Novell sponsored distribution.</source>
        <translation>openSUSE ist eine benutzerfreundliche, von Novell geförderte Distribution.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Parted Magic includes the GParted partition manager and other system utilities which can resize, copy, backup, and manipulate disk partitions.</source>
        <translation>Parted Magic enthält die Partitionsverwaltung GParted und weitere Systemwerkzeuge, mit denen sich Partitionen vergrößern, verkleinern, kopieren, sichern und bearbeiten lassen.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Parted Magic is booted and run in live mode; no installation is required to use it.</source>
        <translation>Parted Magic wird im Live-Modus gestartet und betrieben; eine Installation ist dafür nicht nötig.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>PCLinuxOS is a user-friendly Mandriva-based distribution.</source>
        <translation>PCLinuxOS ist eine benutzerfreundliche, auf Mandriva beruhende Distribution.</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Ubuntu is a user-friendly Debian-based distribution. It is currently the most popular Linux desktop distribution.</source>
        <translation>Ubuntu ist eine benutzerfreundliche, auf Debian beruhende Distribution. Sie ist derzeit die beliebteste Linux-Distribution für den Desktop.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The Live version allows for booting in Live mode. The NetInstall version allows for installation over FTP, and can install Kubuntu and other official Ubuntu derivatives.</source>
        <translation>Die Live-Version erlaubt den Start im Live-Modus. Die NetInstall-Version erlaubt die Installation über FTP und kann auch Kubuntu und andere offizielle Ubuntu-Ableger installieren.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Welcome to &lt;a href=&quot;%1&quot;&gt;Ostrakin&lt;/a&gt;, a tool that boots Linux and BSD distributions from a USB drive or the hard disk, without a CD. Usage:&lt;ol&gt;&lt;li&gt;Select a distribution and version to download from the list above, or manually specify files to load below.&lt;/li&gt;&lt;li&gt;Select an installation type, and press OK to begin installing.&lt;/li&gt;&lt;/ol&gt;</source>
        <translation>Willkommen bei &lt;a href=&quot;%1&quot;&gt;Ostrakin&lt;/a&gt;, einem Werkzeug, das Linux- und BSD-Distributionen ohne CD von einem USB-Stick oder der Festplatte startet. So geht es:&lt;ol&gt;&lt;li&gt;Wählen Sie oben eine Distribution und eine Version zum Herunterladen, oder geben Sie unten selbst Dateien zum Laden an.&lt;/li&gt;&lt;li&gt;Wählen Sie eine Installationsart und drücken Sie OK, um die Installation zu beginnen.&lt;/li&gt;&lt;/ol&gt;</translation>
    </message>
    <message>
        <location line="+60"/>
        <source>Homepage:</source>
        <translation>Webseite:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Install Notes:</source>
        <translation>Installationshinweise:</translation>
    </message>
    <message>
        <source>3. Checking the Stick</source>
        <translation type="vanished">3. Prüfen des USB-Sticks</translation>
    </message>
    <message>
        <location filename="../catalogue/feeds.cpp" line="+25"/>
        <source>%1 (found on the server)</source>
        <translation>%1 (auf dem Server gefunden)</translation>
    </message>
    <message>
        <location filename="../window/ostrakin.cpp" line="-300"/>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Retry</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Checking %1</source>
        <translation type="vanished">Prüfen von %1</translation>
    </message>
    <message>
        <source>The stick does not hold the image.</source>
        <translation type="vanished">Der USB-Stick enthält das Abbild nicht.</translation>
    </message>
    <message>
        <location filename="../window/ejectstick.cpp" line="+17"/>
        <location line="+9"/>
        <source>E&amp;ject</source>
        <translation>Aus&amp;werfen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Ejecting...</source>
        <translation>Wird ausgeworfen...</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Eject failed</source>
        <translation>Auswerfen fehlgeschlagen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Ejected</source>
        <translation>Ausgeworfen</translation>
    </message>
</context>
<context>
    <name>ostrakinui</name>
    <message>
        <location filename="../window/ostrakinui.ui" line="+14"/>
        <source>Ostrakin</source>
        <translation>Ostrakin</translation>
    </message>
    <message>
        <location line="+27"/>
        <location line="+85"/>
        <location line="+51"/>
        <location line="+263"/>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <location line="-396"/>
        <source>Select disk image file</source>
        <translation>Abbilddatei auswählen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Sans Serif&apos;; font-size:10pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;Specify a floppy/hard disk image, or CD image (ISO) file to load&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Sans Serif&apos;; font-size:10pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;Ein Disketten- oder Festplattenabbild oder ein CD-Abbild (ISO) zum Laden angeben&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Disk Image</source>
        <translation>Abbild</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Sans Serif&apos;; font-size:10pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;Specify a disk image file to load&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Sans Serif&apos;; font-size:10pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;Eine Abbilddatei zum Laden angeben&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Custom</source>
        <translation>Eigene</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Manually specify a kernel and initrd to load</source>
        <translation>Kernel und Initrd zum Laden selbst angeben</translation>
    </message>
    <message>
        <location line="+13"/>
        <location line="+35"/>
        <source>Specify a kernel file to load</source>
        <translation>Eine Kernel-Datei zum Laden angeben</translation>
    </message>
    <message>
        <location line="-16"/>
        <source>Select kernel file</source>
        <translation>Kernel-Datei auswählen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Kernel:</source>
        <translation>Kernel:</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Initrd:</source>
        <translation>Initrd:</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+32"/>
        <source>Specify an initrd file to load</source>
        <translation>Eine Initrd-Datei zum Laden angeben</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>Select initrd file</source>
        <translation>Initrd-Datei auswählen</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Distribution</source>
        <translation>Distribution</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+16"/>
        <source>Select from a list of supported distributions</source>
        <translation>Aus einer Liste unterstützter Distributionen wählen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Drive:</source>
        <translation>Gerät:</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+13"/>
        <source>Select the target drive to install to</source>
        <translation>Das Ziellaufwerk der Installation wählen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+13"/>
        <source>Select the installation target type</source>
        <translation>Die Art des Installationsziels wählen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Hard Disk</source>
        <translation>Festplatte</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>USB Drive</source>
        <translation>USB-Laufwerk</translation>
    </message>
    <message>
        <location line="+14"/>
        <location line="+16"/>
        <source>Specify parameters and options to pass to the kernel</source>
        <translation>Parameter und Optionen für den Kernel angeben</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>Options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Sans Serif&apos;; font-size:10pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;Select the distribution version&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Sans Serif&apos;; font-size:10pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;Die Version der Distribution wählen&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>background: transparent;</source>
        <translation type="vanished">background: transparent;</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Sans Serif&apos;; font-size:10pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;Select the disk image type&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Sans Serif&apos;; font-size:10pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;Die Art des Abbilds wählen&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>ISO</source>
        <translation>ISO</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Floppy</source>
        <translation>Diskette</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Whole stick</source>
        <translation>Ganzer Stick</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Keep whole on the stick</source>
        <translation>Als Ganzes auf dem Stick ablegen</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Sans Serif&apos;; font-size:10pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;Select syslinux.cfg or isolinux.cfg file&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Sans Serif&apos;; font-size:10pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;Eine Datei syslinux.cfg oder isolinux.cfg auswählen&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+142"/>
        <source>4. Installation Complete, Reboot</source>
        <translation>4. Installation abgeschlossen, Neustart</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>3. Installing Bootloader</source>
        <translation>3. Installieren des Bootloaders</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>2. Extracting and Copying Files</source>
        <translation>2. Entpacken und Kopieren der Dateien</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>1. Downloading Files</source>
        <translation>1. Herunterladen der Dateien</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Reboot Now</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>1. Downloading Files (Done)</source>
        <translation>1. Herunterladen der Dateien (Done)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>2. Extracting and Copying Files (Done)</source>
        <translation>2. Entpacken und Kopieren der Dateien (Done)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>3. Installing Bootloader (Done)</source>
        <translation>3. Installieren des Bootloaders (Done)</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>&lt;b&gt;4. Installation Complete, Reboot (Current)&lt;/b&gt;</source>
        <translation>&lt;b&gt;4. Installation abgeschlossen, Neustart (Current)&lt;/b&gt;</translation>
    </message>
</context>
</TS>
