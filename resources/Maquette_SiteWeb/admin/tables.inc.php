<?php
// The site's tables that the breeding program fills, with their columns in
// the order in which the data script gives their values.
$ELEV_TABLES = array(
    'elev_menu' => array('id', 'libelle', 'libelle2', 'libelle3', 'page', 'parent', 'item'),
    'elev_reproducteurs' => array('id', 'nom', 'affixe', 'affixe_place', 'race', 'variete', 'poil',
        'couleur', 'taille', 'poids', 'sexe', 'date_naissance', 'date_deces', 'identification',
        'presence', 'pere_id', 'mere_id', 'producteur_id', 'photo', 'lien_database', 'lof',
        'hanches', 'coudes', 'yeux', 'adn', 'reserve', 'cotation', 'libre1', 'libre2', 'libre3',
        'libre4', 'libre5'),
    'elev_saillies' => array('id', 'date_saillie', 'male_id', 'chienne_id', 'date_prevue',
        'date_prevue_56', 'race', 'lien_pedigree'),
    'elev_chiots' => array('id', 'nom', 'affixe', 'affixe_place', 'race', 'variete', 'poil',
        'couleur', 'poids', 'sexe', 'date_naissance', 'identification', 'pere_id', 'nom_pere',
        'mere_id', 'nom_mere', 'photo', 'lof_dossier', 'adn_dossier', 'cause_sortie',
        'reservation_id'),
    'elev_tiers' => array('id', 'civilite', 'nom', 'prenom', 'affixe', 'adresse', 'complement',
        'code_postal', 'ville', 'pays', 'telephone', 'fax', 'mobile', 'email', 'site_web',
        'producteur', 'proprietaire', 'client'),
    'elev_expos' => array('id', 'chien_id', 'date', 'lieu', 'type', 'juge', 'classe_abv',
        'classement', 'qualificatif', 'titre', 'photo', 'commentaires'),
    'elev_travail' => array('id', 'chien_id', 'date', 'lieu', 'type', 'categorie', 'juge',
        'resultats', 'classement', 'qualificatif', 'titre', 'photo', 'commentaires'),
);
